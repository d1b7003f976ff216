#pragma once
// The Java bridge over JNI. Messages go to a static Java method,
//   com.kidsdoctor.game.NativeBridge.onMessage(String name, java.util.HashMap<String,String> p)
// with null for "none" and an empty map for "empty", on the thread that sends (the engine's main
// thread, the GL thread). Selector calls from Java may come from any thread; BridgeCore queues
// them until the engine's next frame delivers them on the main thread, and only to a target
// that is still in the running scene.
//
// The engine's log can follow the same way to NativeBridge.onLog(String line).

#include <jni.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/services/BridgeCore.h"

namespace engine::jni {

// The Java class of the bridge's static methods, in JNI's slash form.
inline constexpr const char* kBridgeClass = "com/kidsdoctor/game/NativeBridge";

class JniBridge final : public BridgeCore {
  public:
    // Looks up `javaClass` and its onMessage method. Call from a native that Java called, so
    // the app's class loader is the one searched. Null, with the Java exception left pending
    // (NoClassDefFoundError, NoSuchMethodError), if either is missing.
    static std::unique_ptr<JniBridge> create(JNIEnv* env, const char* javaClass = kBridgeClass);
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

  protected:
    void transmit(const std::string& message, const BridgeParams& params) override;

  private:
    JniBridge(jclass javaClass, jmethodID onMessage);

    jclass class_;
    jmethodID onMessage_;
};

// Forwards every engine log line to NativeBridge.onLog(String), from threads the VM knows
// (others keep only stderr). Removes itself when destroyed.
class JavaLogForwarder {
  public:
    // Null, with the Java exception pending, when the class or method is missing.
    static std::unique_ptr<JavaLogForwarder> create(JNIEnv* env,
                                                    const char* javaClass = kBridgeClass);
    ~JavaLogForwarder();
    JavaLogForwarder(const JavaLogForwarder&) = delete;
    JavaLogForwarder& operator=(const JavaLogForwarder&) = delete;

  private:
    JavaLogForwarder(jclass javaClass, jmethodID onLog);
    void forward(std::string_view line);

    jclass class_;
    jmethodID onLog_;
    int sink_ = -1;
};

}  // namespace engine::jni
