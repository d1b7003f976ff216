#pragma once
// The engine's JNI support: the Java VM, each thread's environment, strings and string maps
// across the boundary, and Java exceptions. Only backends and hosts include this (it brings
// jni.h).

#include <jni.h>

#include <string>
#include <string_view>

#include "engine/services/JavaBridge.h"

namespace engine::jni {

// The Java class of the bridge's static methods (messages and log lines), in JNI's slash form.
inline constexpr const char* kBridgeClass = "com/kidsdoctor/game/NativeBridge";

// The largest surface side, in pixels, that the renderer's init accepts: past today's largest
// screens and textures, and small enough that sizes stay exact as floats and safe as ints.
inline constexpr int kMaxSurfaceSide = 16384;
inline bool isUsableSurface(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide;
}

// JNI_OnLoad hands the VM over. Natives called from Java also record it (from their JNIEnv),
// so the support works even when the library was loaded by other means.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's environment. A native thread the VM does not know is attached (as a
// daemon, so it never keeps the VM alive) and detached again when the thread ends. Null, with a
// log line, when there is no VM or attaching fails.
JNIEnv* env();
// The environment only if this thread is already attached; never attaches.
JNIEnv* attachedEnv();

// If a Java exception is pending: logs it (its toString) with `where`, clears it, returns true.
bool clearException(JNIEnv* env, const char* where);
// Throws java.lang.IllegalArgumentException (or IllegalStateException) with `message`, logging
// the same line, for natives that refuse their arguments.
void throwIllegalArgument(JNIEnv* env, const std::string& message);
void throwIllegalState(JNIEnv* env, const std::string& message);

// A Java string as UTF-8; null gives "".
std::string toUtf8(JNIEnv* env, jstring text);
// A new local java.lang.String from UTF-8 (invalid bytes become U+FFFD). Null only if the VM
// is out of memory (an exception is then pending).
jstring newString(JNIEnv* env, std::string_view utf8);

// A java.util.Map<String, String> as bridge parameters: null gives "none" (nullopt), an empty
// map "empty". Entries whose key or value is null or not a String are skipped with a log line.
BridgeParams toParams(JNIEnv* env, jobject map);
// Bridge parameters as a new local java.util.HashMap: "none" gives null.
jobject newHashMap(JNIEnv* env, const BridgeParams& params);

// Looks up the JDK classes and methods the conversions use, once. From any thread (they are
// the boot loader's classes). False, with a pending exception, if the VM lacks one.
bool resolveJdk(JNIEnv* env);

// Deletes a local reference at the end of a scope.
class LocalRef {
  public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return ref_; }

  private:
    JNIEnv* env_;
    jobject ref_;
};

}  // namespace engine::jni
