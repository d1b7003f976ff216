# Runs JUnit 5's console launcher on the JVM test and fails on a failed test, on no test found,
# and on any warning of the VM's JNI checker. SELECT is a list of VM runs, each a comma-separated
# list of test classes; each run gets a VM of its own.
#
# $KD_JVM_LIBRARY, when set, is the libkidsdoctor.so to test instead of LIBRARY (scripts/test
# sets it to the library-only build's). The library writes nothing on stderr, not even what the
# sound libraries under SDL print while the full build's sound starts: a line there fails the
# run.
if(DEFINED ENV{KD_JVM_LIBRARY} AND NOT "$ENV{KD_JVM_LIBRARY}" STREQUAL "")
  set(LIBRARY $ENV{KD_JVM_LIBRARY})
  if(NOT EXISTS ${LIBRARY})
    message(FATAL_ERROR "KD_JVM_LIBRARY=${LIBRARY} does not exist")
  endif()
endif()
get_filename_component(libdir ${LIBRARY} DIRECTORY)
# The promotion server is the test's own; a value from the caller's environment must not leak in.
unset(ENV{KD_PROMO_SERVER})
# SDL's real drivers, as an app's: the noise of the sound libraries under them must not show.
unset(ENV{SDL_AUDIODRIVER})
unset(ENV{SDL_VIDEODRIVER})
if(PRELOAD)
  # The sanitizer build: the VM uses SIGSEGV itself (null checks, safepoints), so ASan must
  # leave that signal alone; LeakSanitizer cannot run inside a JVM.
  set(ENV{LD_PRELOAD} ${PRELOAD})
  set(ENV{ASAN_OPTIONS} "detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0:abort_on_error=1")
endif()
set(failed "")
foreach(run ${SELECT})
  string(REPLACE "," ";" classes "${run}")
  set(selections "")
  foreach(class ${classes})
    list(APPEND selections --select-class ${class})
  endforeach()
  execute_process(
    COMMAND ${JAVA} -Xcheck:jni -ea
            -Djava.library.path=${libdir}
            -Dkd.assets=${ASSETS}
            -Dkd.library=${LIBRARY}
            -Dkd.testgl=${TEST_GL}
            -Dkd.player=${PLAYER}
            -Dkd.nm=${NM}
            -jar ${JUNIT}
            --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests
            --class-path ${CLASSPATH}
            ${selections}
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  message("${out}")
  message("${err}")
  if(NOT rc EQUAL 0)
    list(APPEND failed "JUnit: tests failed in ${run} (exit ${rc})")
  endif()
  if("${out}${err}" MATCHES "WARNING in native method|FATAL ERROR in native method")
    list(APPEND failed "the VM's JNI checker reported a misuse in ${run} (see above)")
  endif()
  if(NOT "${err}" STREQUAL "")
    list(APPEND failed "the library wrote on stderr in ${run} (above)")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
