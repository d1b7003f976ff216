# kd_discovered_tests_environment(<target> VAR=value...)
#
# Sets the whole environment on every test gtest_discover_tests found in <target>. Passing it as
# gtest_discover_tests(... PROPERTIES ENVIRONMENT "A=1;B=2") keeps only A=1: the discovery script
# splits the list into separate arguments, so B=2 is taken for a property name. Here the list is
# written into a script that ctest reads after the discovered tests (call this after
# gtest_discover_tests, with no TEST_LIST or TEST_PREFIX given there).
function(kd_discovered_tests_environment target)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(WRITE ${script}
       "if(${target}_TESTS)\n"
       "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${ARGN}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# kd_discover_tests(<target> [PREFIX <prefix>] [ENVIRONMENT VAR=value...]): the target's
# GoogleTest cases as CTest tests, named by their suites' own name generators (CTest's "pretty
# values" would append the raw bytes of a struct parameter to the name).
function(kd_discover_tests target)
  cmake_parse_arguments(arg "" "PREFIX" "ENVIRONMENT" ${ARGN})
  set(prefix "")
  if(arg_PREFIX)
    set(prefix TEST_PREFIX ${arg_PREFIX})
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${prefix})
  if(arg_ENVIRONMENT)
    kd_discovered_tests_environment(${target} ${arg_ENVIRONMENT})
  endif()
endfunction()
