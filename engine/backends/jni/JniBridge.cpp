/*
 * Carries engine messages and log lines into static Java methods. Both create() functions use
 * staticMethod() to pin the class and find its method, and give null if that fails. receive()
 * builds the Java arguments in a local frame, calls onMessage and then lets the forwarder flush.
 * Log lines take two steps: the sink queues them under mutex_ on the logging thread, and flush()
 * swaps them out and calls onLog with the mutex released.
 */
#include "engine/backends/jni/JniBridge.h"

#include <cstdio>
#include <utility>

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
    // The global reference outlives this native call and keeps the class loaded, which the method
    // ID needs to stay valid.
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

std::unique_ptr<JniBridge> JniBridge::create(JNIEnv* env, std::shared_ptr<JavaLogForwarder> log,
                                             const char* javaClass) {
    if (!resolveJdk(env)) return nullptr;
    auto [cls, method] =
        staticMethod(env, javaClass, "onMessage", "(Ljava/lang/String;Ljava/util/HashMap;)V");
    if (!cls) return nullptr;
    return std::unique_ptr<JniBridge>(new JniBridge(cls, method, std::move(log)));
}

JniBridge::JniBridge(jclass javaClass, jmethodID onMessage, std::shared_ptr<JavaLogForwarder> log)
    : class_(javaClass), onMessage_(onMessage), log_(std::move(log)) {}

JniBridge::~JniBridge() {
    dropGlobal(class_);
}

void JniBridge::receive(const std::string& message, const BridgeParams& params, JavaBridge&) {
    JNIEnv* e = env();
    if (!e) {
        log("jni: message %s not sent: no Java environment on this thread", message.c_str());
        return;
    }
    // With an exception pending most JNI calls are not allowed, so one left by earlier code is
    // cleared before anything is made.
    clearException(e, "a native call before a bridge message");
    // The frame releases the string and the map together at PopLocalFrame(); without it they would
    // pile up while one long native sends many messages.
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
    e->PopLocalFrame(nullptr);
    if (log_) log_->flush(e);
}

// --- JavaLogForwarder --------------------------------------------------------------------------

std::shared_ptr<JavaLogForwarder> JavaLogForwarder::create(JNIEnv* env, const char* javaClass) {
    auto [cls, method] = staticMethod(env, javaClass, "onLog", "(Ljava/lang/String;)V");
    if (!cls) return nullptr;
    return std::shared_ptr<JavaLogForwarder>(new JavaLogForwarder(cls, method));
}

JavaLogForwarder::JavaLogForwarder(jclass javaClass, jmethodID onLog)
    : class_(javaClass), onLog_(onLog) {
    // Registered in the body, when the queue and its mutex already exist, as lines may arrive at
    // once. With 2000 lines waiting, the next one is only counted.
    sink_ = addLogSink([this](std::string_view line) {
        std::lock_guard lock(mutex_);
        if (queued_.size() < kMaxQueued)
            queued_.emplace_back(line);
        else
            ++dropped_;
    });
}

JavaLogForwarder::~JavaLogForwarder() {
    // The sink captured this, so it is removed before the members it writes to go away.
    removeLogSink(sink_);
    dropGlobal(class_);
}

void JavaLogForwarder::flush(JNIEnv* e) {
    if (!e || e->ExceptionCheck()) return;
    std::vector<std::string> lines;
    size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        if (flushing_) return;  // this thread's onLog called a native, or another thread flushes
        flushing_ = true;
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // Without this the lines already sent would be swapped into the queue and sent again.
            lines.clear();
            lines.swap(queued_);
            dropped = std::exchange(dropped_, 0);
            if (lines.empty() && dropped == 0) {
                // Cleared under the same lock that found the queue empty, so a line queued after
                // it can be taken by the next flush.
                flushing_ = false;
                return;
            }
        }
        // The lines not kept came when the queue was already full, so their count follows the kept
        // ones.
        if (dropped)
            lines.push_back("jni: " + std::to_string(dropped) + " log lines were not kept");
        for (const std::string& line : lines) {
            if (e->PushLocalFrame(4) != JNI_OK) {
                e->ExceptionClear();
                break;
            }
            jstring text = newString(e, line);
            if (text) e->CallStaticVoidMethod(class_, onLog_, text);
            if (e->ExceptionCheck()) {
                // Logging it would queue it for this very method: stderr only.
                e->ExceptionDescribe();
                e->ExceptionClear();
                std::fputs("jni: NativeBridge.onLog threw (above)\n", stderr);
            }
            e->PopLocalFrame(nullptr);
        }
    }
}

}  // namespace engine::jni
