#pragma once
// The library's log for the app: every line goes to the static Java method
//   com.kidsdoctor.game.NativeBridge.onLog(String line)
// and nowhere else (a phone has no console to read stderr on). From the library's load on, every
// line is kept until it can be passed on:
// - a line logged inside one of the library's natives reaches onLog on that thread as the native
//   returns (and right after each bridge message, which calls into Java itself);
// - a line of one of the library's own threads (a sound or network library's, in the full
//   build) is passed on at once by a small thread of the library attached to the VM;
// - a line from before NativeBridge could first be reached (the library's load) waits for the
//   first native that reaches it, and goes first.
// The log calls its sinks under the engine's diagnostics lock, so no Java code runs from a sink:
// running the app's code under it would stall every thread that logs and could deadlock against
// the app's own locks. At most kMaxKept lines wait; past that they are counted, and the count is
// passed on instead.

#include <jni.h>

#include <cstddef>

namespace engine::jni {

class JavaLog {
  public:
    static constexpr size_t kMaxKept = 2000;

    // Starts keeping the log's lines for Java and stops its copies on stderr. Once per process
    // (JNI_OnLoad); later calls change nothing.
    static void install();

    // Passes on what this thread may: its own lines and those from before NativeBridge was
    // reached, looking NativeBridge up first if it has not been. On a thread that Java called
    // into. A Java exception pending on entry is kept aside meanwhile and pending again after.
    static void flush(JNIEnv* env);

    // Whether NativeBridge.onLog can be called: looks it up if it has not been. False with the
    // Java exception left pending (NoClassDefFoundError, NoSuchMethodError) when it is missing.
    static bool bridgeReady(JNIEnv* env);

    // While one lives on a thread, that thread is inside a native: its lines wait for its own
    // flush rather than for the library's delivery thread.
    class InNative {
      public:
        InNative();
        ~InNative();
        InNative(const InNative&) = delete;
        InNative& operator=(const InNative&) = delete;
    };
};

}  // namespace engine::jni
