#pragma once
// Opens every native: records the VM (so the JNI support works however the library was loaded),
// marks the thread as inside a native, and as the native returns passes the log lines it
// logged meanwhile on to NativeBridge.onLog, on this thread. Declare it first in a native, so
// the lines go after the native has let go of its locks.

#include <jni.h>

#include "engine/backends/jni/JavaLog.h"
#include "engine/backends/jni/JniSupport.h"

namespace jvm {

class NativeCall {
  public:
    // A null environment (the entry points called in-process by tests, with no VM) only marks
    // the thread.
    explicit NativeCall(JNIEnv* env) : env_(env) {
        JavaVM* vm = nullptr;
        if (env && env->GetJavaVM(&vm) == JNI_OK) engine::jni::setJavaVM(vm);
    }
    ~NativeCall() { engine::jni::JavaLog::flush(env_); }
    NativeCall(const NativeCall&) = delete;
    NativeCall& operator=(const NativeCall&) = delete;

  private:
    JNIEnv* env_;
    engine::jni::JavaLog::InNative inside_;
};

}  // namespace jvm
