# cmake -DCOMPILER=c++ -DINCLUDES=a|b -DALLOWED=header -DFORBIDDEN=header -DWORK=dir
#       -P CompileProbe.cmake
# Compiles a file that includes ALLOWED (it must compile) and then one that also includes
# FORBIDDEN (the compiler must refuse it, for that header), with the include roots INCLUDES.
string(REPLACE "|" ";" dirs "${INCLUDES}")
if(NOT dirs)
  message(FATAL_ERROR "no include roots given")
endif()
set(flags -std=c++20 -fsyntax-only)
foreach(dir ${dirs})
  list(APPEND flags -I${dir})
endforeach()

function(spell header out)
  if(header MATCHES "^<")
    set(${out} "#include ${header}\n" PARENT_SCOPE)
  else()
    set(${out} "#include \"${header}\"\n" PARENT_SCOPE)
  endif()
endfunction()

file(MAKE_DIRECTORY ${WORK})
spell("${ALLOWED}" allowed)
spell("${FORBIDDEN}" forbidden)
file(WRITE ${WORK}/allowed.cpp "${allowed}")
file(WRITE ${WORK}/forbidden.cpp "${allowed}${forbidden}")

execute_process(COMMAND ${COMPILER} ${flags} ${WORK}/allowed.cpp
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the layer's own header ${ALLOWED} does not compile:\n${out}")
endif()
execute_process(COMMAND ${COMPILER} ${flags} ${WORK}/forbidden.cpp
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "^<(.*)>$" "\\1" name "${FORBIDDEN}")
if(rc EQUAL 0)
  message(FATAL_ERROR "${FORBIDDEN} compiled in this layer; its include roots let it through:\n"
                      "  ${dirs}")
endif()
if(NOT out MATCHES "${name}: No such file or directory")
  message(FATAL_ERROR "the probe failed, but not for ${FORBIDDEN}:\n${out}")
endif()
message(STATUS "refused as it should be: ${FORBIDDEN}")
