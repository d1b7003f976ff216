// The leak check's defaults for the sanitizer build of kids-doctor (unused elsewhere: only the
// sanitizer runtime asks for them). GCC 12's leak checker walks every thread's dynamic TLS, and
// on glibc 2.36 the entries that Mesa's drivers leave behind are now and then stale: its tracer
// then crashed ("Tracer caught signal 11") and a run that leaked nothing failed, depending only
// on where things landed in memory. Not scanning thread-local storage can only report more, never
// hide a leak; what it does report are the dynamic loader's and GLib's own blocks that only their
// thread-local storage holds, suppressed below. LSAN_OPTIONS still overrides these.

extern "C" {

__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "use_tls=0:print_suppressions=0";
}

__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:add_to_global_resize\n"
           "leak:_dl_map_object_deps\n"
           "leak:dl_open_worker\n"
           "leak:libglib-2.0.so\n";
}

}  // extern "C"
