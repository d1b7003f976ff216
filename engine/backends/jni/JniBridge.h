#pragma once
// The Java side over JNI. Messages go to a static Java method,
//   com.kidsdoctor.game.NativeBridge.onMessage(String name, java.util.HashMap<String,String> p)
// with null for "none" and an empty map for "empty", on the thread that sends (the engine's main
// thread, the GL thread). Selector calls from Java may come from any thread; the engine's
// SelectorBridge queues them until its next frame delivers them on the main thread, and only to
// a target that is still in the running scene. The log lines of a message's handling reach
// NativeBridge.onLog right after it (JavaLog.h).

#include <jni.h>

#include <memory>
#include <string>

#include "engine/backends/jni/JniSupport.h"
#include "engine/services/JavaBridge.h"

namespace engine::jni {

class JniBridge final : public JavaSide {
  public:
    // Looks up `javaClass` and its onMessage method. Call from a native that Java called, so
    // the app's class loader is the one searched. Null, with the Java exception left pending
    // (NoClassDefFoundError, NoSuchMethodError), if either is missing.
    static std::unique_ptr<JniBridge> create(JNIEnv* env, const char* javaClass = kBridgeClass);
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    void receive(const std::string& message, const BridgeParams& params,
                 JavaBridge& bridge) override;

  private:
    JniBridge(jclass javaClass, jmethodID onMessage);

    jclass class_;
    jmethodID onMessage_;
};

}  // namespace engine::jni
