# cmake -DFORBIDDEN=regex -DWORK=dir -DSCAN=ForbidIncludes.cmake -P ScanProbe.cmake
# The build's scan passes a file that includes only its own layer and fails one that includes a
# backend library that sits on the compiler's default path (JNI's, the browser's), naming the
# file and line.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/clean.cpp "#include \"engine/scene/Node.h\"\n#include <string>\n")
file(WRITE ${WORK}/clean.list "${WORK}/clean.cpp")
execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${WORK}/clean.list "-DFORBIDDEN=${FORBIDDEN}"
                        -DLAYER=probe -P ${SCAN}
                RESULT_VARIABLE rc_clean OUTPUT_VARIABLE out_clean ERROR_VARIABLE out_clean)
if(NOT rc_clean EQUAL 0)
  message(FATAL_ERROR "the scan refused a clean file:\n${out_clean}")
endif()
set(n 0)
foreach(header jni.h emscripten.h emscripten/html5.h)
  math(EXPR n "${n} + 1")
  set(dirty ${WORK}/dirty${n}.cpp)
  file(WRITE ${dirty} "#include \"engine/scene/Node.h\"\n\n  #include <${header}>\n")
  file(WRITE ${dirty}.list "${dirty}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${dirty}.list "-DFORBIDDEN=${FORBIDDEN}"
                          -DLAYER=probe -P ${SCAN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the scan let #include <${header}> through")
  endif()
  string(REPLACE "." "\\." pattern "dirty${n}.cpp:3: #include <${header}>")
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "the scan failed without naming the file and line:\n${out}")
  endif()
endforeach()
message(STATUS "the scan refuses jni.h and the browser's headers, naming the line")
