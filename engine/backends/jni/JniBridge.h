#pragma once
// The Java side over JNI. Messages go to a static Java method,
//   com.kidsdoctor.game.NativeBridge.onMessage(String name, java.util.HashMap<String,String> p)
// with null for "none" and an empty map for "empty", on the thread that sends (the engine's main
// thread, the GL thread). Selector calls from Java may come from any thread; the engine's
// SelectorBridge queues them until its next frame delivers them on the main thread, and only to
// a target that is still in the running scene.
//
// The engine's log can follow the same way to NativeBridge.onLog(String line).

#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/JavaBridge.h"

namespace engine::jni {

class JavaLogForwarder;

// The Java class of the bridge's static methods, in JNI's slash form.
inline constexpr const char* kBridgeClass = "com/kidsdoctor/game/NativeBridge";

class JniBridge final : public JavaSide {
  public:
    // Looks up `javaClass` and its onMessage method. Call from a native that Java called, so
    // the app's class loader is the one searched. Null, with the Java exception left pending
    // (NoClassDefFoundError, NoSuchMethodError), if either is missing.
    // Log lines queued while a message was handled are passed on through `log` (may be null)
    // right after it.
    static std::unique_ptr<JniBridge> create(JNIEnv* env, std::shared_ptr<JavaLogForwarder> log,
                                             const char* javaClass = kBridgeClass);
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    void receive(const std::string& message, const BridgeParams& params,
                 JavaBridge& bridge) override;

  private:
    JniBridge(jclass javaClass, jmethodID onMessage, std::shared_ptr<JavaLogForwarder> log);

    jclass class_;
    jmethodID onMessage_;
    std::shared_ptr<JavaLogForwarder> log_;
};

// Hands every engine log line to NativeBridge.onLog(String). Lines are queued by the log sink
// and passed on by flush(), which the natives call before they return to Java: the log calls
// its sinks under the engine's diagnostics lock, and running the app's Java code under it
// would stall every thread that logs and could deadlock against the app's own locks.
class JavaLogForwarder {
  public:
    static constexpr size_t kMaxQueued = 2000;  // beyond this, lines are counted, not kept

    // Null, with the Java exception pending, when the class or method is missing.
    static std::shared_ptr<JavaLogForwarder> create(JNIEnv* env,
                                                    const char* javaClass = kBridgeClass);
    ~JavaLogForwarder();
    JavaLogForwarder(const JavaLogForwarder&) = delete;
    JavaLogForwarder& operator=(const JavaLogForwarder&) = delete;

    // Passes the queued lines on, on this (Java-attached) thread. Does nothing while a Java
    // exception is pending: the lines wait for the next flush.
    void flush(JNIEnv* env);

  private:
    JavaLogForwarder(jclass javaClass, jmethodID onLog);

    jclass class_;
    jmethodID onLog_;
    int sink_ = -1;
    std::mutex mutex_;
    std::vector<std::string> queued_;
    size_t dropped_ = 0;
    bool flushing_ = false;  // under mutex_: one thread flushes at a time, in order
};

}  // namespace engine::jni
