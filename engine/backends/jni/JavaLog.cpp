#include "engine/backends/jni/JavaLog.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/jni/JniSupport.h"
#include "engine/backends/jni/LogQueue.h"
#include "engine/base/Log.h"

namespace engine::jni {

namespace {

thread_local int tNativeDepth = 0;
thread_local bool tFlushing = false;  // this thread is inside flush (onLog may call a native)

struct State {
    LogQueue queue{JavaLog::kMaxKept};
    std::atomic<bool> installed{false};

    std::mutex bridgeMutex;
    jclass bridge = nullptr;  // global reference
    jmethodID onLog = nullptr;
    std::atomic<bool> reached{false};

    std::mutex deliveryMutex;
    std::condition_variable wake;
    bool waiting = false;  // lines wait for the delivery thread
    std::thread::id delivery;
};

// Never destroyed: the delivery thread and the log's sink may outlive any static destructor.
State& state() {
    static State* s = new State;
    return *s;
}

void deliverForever();

// The delivery thread's id, started on first need. Called from the log's sink, under the
// diagnostics lock: it only starts a thread, which runs no Java code until it is woken.
std::thread::id deliveryThread(State& s) {
    if (s.delivery == std::thread::id()) {
        std::thread t(deliverForever);
        s.delivery = t.get_id();
        t.detach();
    }
    return s.delivery;
}

void keep(std::string_view line) {
    State& s = state();
    const std::thread::id self = std::this_thread::get_id();
    if (!s.reached) {
        s.queue.push(std::string(line), std::thread::id());
        return;
    }
    if (tNativeDepth > 0 || tFlushing) {
        s.queue.push(std::string(line), self);
        return;
    }
    std::lock_guard lock(s.deliveryMutex);
    const std::thread::id delivery = deliveryThread(s);
    s.queue.push(std::string(line), delivery);
    if (self != delivery) {
        s.waiting = true;
        s.wake.notify_one();
    }
}

// Looks NativeBridge.onLog up; on failure the Java exception is left pending.
bool reach(JNIEnv* env) {
    State& s = state();
    if (s.reached) return true;
    std::lock_guard lock(s.bridgeMutex);
    if (s.reached) return true;
    jclass local = env->FindClass(kBridgeClass);
    if (!local) return false;
    jmethodID onLog = env->GetStaticMethodID(local, "onLog", "(Ljava/lang/String;)V");
    if (!onLog) {
        env->DeleteLocalRef(local);
        return false;
    }
    s.bridge = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    s.onLog = onLog;
    s.reached = true;
    return true;
}

void deliverForever() {
    State& s = state();
    for (;;) {
        {
            std::unique_lock lock(s.deliveryMutex);
            s.wake.wait(lock, [&s] { return s.waiting; });
            s.waiting = false;
        }
        // Attached once, as a daemon: it never keeps the VM alive.
        JavaLog::flush(env());
    }
}

}  // namespace

void JavaLog::install() {
    State& s = state();
    if (s.installed.exchange(true)) return;
    setLogToStderr(false);
    addLogSink(keep);
}

bool JavaLog::bridgeReady(JNIEnv* env) {
    return reach(env);
}

void JavaLog::flush(JNIEnv* env) {
    if (!env || tFlushing) return;
    tFlushing = true;
    // JNI calls no Java method while an exception is pending: the native's own exception (a
    // refused configure) is set aside and thrown again once its log line has gone.
    jthrowable pending = env->ExceptionOccurred();
    if (pending) env->ExceptionClear();
    State& s = state();
    if (!reach(env)) env->ExceptionClear();  // not yet: the lines wait for a later native
    const std::thread::id self = std::this_thread::get_id();
    while (s.reached) {
        const std::vector<std::string> lines = s.queue.take(self);
        if (lines.empty()) break;
        for (const std::string& line : lines) {
            if (env->PushLocalFrame(4) != JNI_OK) {
                env->ExceptionClear();
                continue;
            }
            if (jstring text = newString(env, line))
                env->CallStaticVoidMethod(s.bridge, s.onLog, text);
            // An onLog that throws loses its line; logging that would call it again.
            if (env->ExceptionCheck()) env->ExceptionClear();
            env->PopLocalFrame(nullptr);
        }
    }
    if (pending) {
        env->Throw(pending);
        env->DeleteLocalRef(pending);
    }
    tFlushing = false;
}

JavaLog::InNative::InNative() {
    ++tNativeDepth;
}

JavaLog::InNative::~InNative() {
    --tNativeDepth;
}

}  // namespace engine::jni
