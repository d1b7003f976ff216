/*
 * Carries the engine's messages to a static Java method. create() looks up the class and method
 * once, and receive() then builds the Java arguments, makes the call, clears whatever it threw and
 * flushes the waiting log lines. The class is held by a global reference from create() until the
 * destructor drops it.
 */
#include "engine/backends/jni/JniBridge.h"

#include <utility>

#include "engine/backends/jni/JavaLog.h"
#include "engine/backends/jni/JniSupport.h"
#include "engine/base/Log.h"

namespace engine::jni {

namespace {

// A global reference to a class and one static method of it; null (exception pending) if
// either is missing.
std::pair<jclass, jmethodID> staticMethod(JNIEnv* env, const char* javaClass, const char* name,
                                          const char* signature) {
    jclass local = env->FindClass(javaClass);
    if (!local) return {nullptr, nullptr};
    jmethodID method = env->GetStaticMethodID(local, name, signature);
    if (!method) {
        env->DeleteLocalRef(local);
        return {nullptr, nullptr};
    }
    // FindClass gave a local reference, which dies when the native returns to Java. The global one
    // outlives it and keeps the class loaded, without which the method ID would not stay valid.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return {global, method};
}

void dropGlobal(jclass ref) {
    if (!ref) return;
    if (JNIEnv* e = env()) e->DeleteGlobalRef(ref);
}

}  // namespace

// --- JniBridge ---------------------------------------------------------------------------------

std::unique_ptr<JniBridge> JniBridge::create(JNIEnv* env, const char* javaClass) {
    if (!resolveJdk(env)) return nullptr;
    auto [cls, method] =
        staticMethod(env, javaClass, "onMessage", "(Ljava/lang/String;Ljava/util/HashMap;)V");
    if (!cls) return nullptr;
    return std::unique_ptr<JniBridge>(new JniBridge(cls, method));
}

JniBridge::JniBridge(jclass javaClass, jmethodID onMessage)
    : class_(javaClass), onMessage_(onMessage) {}

JniBridge::~JniBridge() {
    dropGlobal(class_);
}

void JniBridge::receive(const std::string& message, const BridgeParams& params, JavaBridge&) {
    JNIEnv* e = env();
    if (!e) {
        log("jni: message %s not sent: no Java environment on this thread", message.c_str());
        return;
    }
    // Most JNI calls are not allowed while an exception is pending, so one left by earlier code is
    // cleared before the first of them.
    clearException(e, "a native call before a bridge message");
    if (e->PushLocalFrame(8) != JNI_OK) {
        clearException(e, "PushLocalFrame");
        log("jni: message %s not sent: out of local references", message.c_str());
        return;
    }
    jstring name = newString(e, message);
    jobject map = newHashMap(e, params);
    // A dictionary that could not be made is not sent as "none": that would be another message.
    if (!name || (params && !map)) {
        clearException(e, "making a bridge message");
        log("jni: message %s not sent: its parameters could not be made", message.c_str());
    } else {
        e->CallStaticVoidMethod(class_, onMessage_, name, map);
        clearException(e, "NativeBridge.onMessage");
    }
    // Frees the name, the map and any other local reference made since the push, which would
    // otherwise pile up until this thread returns to Java.
    e->PopLocalFrame(nullptr);
    JavaLog::flush(e);
}

}  // namespace engine::jni
