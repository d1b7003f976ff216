# cmake -DFORBIDDEN=regex -DWORK=dir -DSCAN=ForbidIncludes.cmake -P ScanProbe.cmake
# The build's scan passes a file that includes only its own layer and fails one that includes a
# backend library that sits on the compiler's default path, naming the file and line.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/clean.cpp "#include \"engine/scene/Node.h\"\n#include <string>\n")
file(WRITE ${WORK}/dirty.cpp "#include \"engine/scene/Node.h\"\n\n  #include <jni.h>\n")
foreach(kind clean dirty)
  file(WRITE ${WORK}/${kind}.list "${WORK}/${kind}.cpp")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${WORK}/${kind}.list "-DFORBIDDEN=${FORBIDDEN}"
                          -DLAYER=probe -P ${SCAN}
                  RESULT_VARIABLE rc_${kind} OUTPUT_VARIABLE out_${kind} ERROR_VARIABLE out_${kind})
endforeach()
if(NOT rc_clean EQUAL 0)
  message(FATAL_ERROR "the scan refused a clean file:\n${out_clean}")
endif()
if(rc_dirty EQUAL 0)
  message(FATAL_ERROR "the scan let #include <jni.h> through")
endif()
if(NOT out_dirty MATCHES "dirty.cpp:3: #include <jni.h>")
  message(FATAL_ERROR "the scan failed without naming the file and line:\n${out_dirty}")
endif()
message(STATUS "the scan refuses jni.h, naming the line")
