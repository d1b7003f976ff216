# Runs JUnit 5's console launcher on the JVM test and fails on a failed test, on no test found,
# and on any warning of the VM's JNI checker.
get_filename_component(libdir ${LIBRARY} DIRECTORY)
# The promotion server is the test's own; a value from the caller's environment must not leak in.
unset(ENV{KD_PROMO_SERVER})
if(PRELOAD)
  # The sanitizer build: the VM uses SIGSEGV itself (null checks, safepoints), so ASan must
  # leave that signal alone; LeakSanitizer cannot run inside a JVM.
  set(ENV{LD_PRELOAD} ${PRELOAD})
  set(ENV{ASAN_OPTIONS} "detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0:abort_on_error=1")
endif()
execute_process(
  COMMAND ${JAVA} -Xcheck:jni -ea
          -Djava.library.path=${libdir}
          -Dkd.assets=${ASSETS}
          -Dkd.library=${LIBRARY}
          -Dkd.nm=${NM}
          -jar ${JUNIT}
          --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests
          --class-path ${CLASSPATH}
          --select-class ${SELECT}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
message("${out}")
message("${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "JUnit: tests failed (exit ${rc})")
endif()
if("${out}${err}" MATCHES "WARNING in native method|FATAL ERROR in native method")
  message(FATAL_ERROR "the VM's JNI checker reported a misuse (see above)")
endif()
