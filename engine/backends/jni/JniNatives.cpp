// The natives a Java host calls beside the renderer's init (which the game defines): frames,
// input, the app's lifecycle, the end, and the bridge's way in. Their Java side is
// com.kidsdoctor.game.GameRenderer and com.kidsdoctor.game.NativeBridge (hosts/jvm).
//
// Threads: everything on the GL thread, except the touches, the back key and the selector
// calls, which may come from any thread (they wait for the next frame), and the store's
// string keys, which may be written and read from any thread.

#include <jni.h>

#include <atomic>
#include <cmath>
#include <string_view>

#include "engine/backends/jni/JniBridge.h"
#include "engine/backends/jni/JniHost.h"
#include "engine/backends/jni/JniSupport.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/services/Log.h"

using engine::jni::Host;
using engine::jni::hostSlot;

namespace {

// The host for a GL-thread native; null (with a log line, once per native) before configure.
Host* hostFor(const char* native, std::atomic<bool>& warned) {
    // Read without the slot's mutex: by the thread rule at the top, the natives that fill and
    // empty the slot run on this same GL thread.
    Host* host = hostSlot().host.get();
    // exchange() returns the old value, so only the first call through a given flag logs.
    // nativeRender comes once a frame and would otherwise fill the log.
    if (!host && !warned.exchange(true))
        engine::log("jni: %s before GameRenderer.nativeConfigure; nothing to drive", native);
    return host;
}

// Opens every native: records the VM (so the support works however the library was loaded)
// and, as the native returns, passes the log lines queued meanwhile on to Java. Declared first,
// so the flush runs after the native has let go of the slot.
class NativeCall {
  public:
    explicit NativeCall(JNIEnv* env) : env_(env) {
        JavaVM* vm = nullptr;
        if (env->GetJavaVM(&vm) == JNI_OK) engine::jni::setJavaVM(vm);
    }
    ~NativeCall() {
        // The forwarder is copied out under the lock and flushed after it. onLog is Java code and
        // may call a native that takes the slot's mutex, and the shared pointer keeps the
        // forwarder alive even if the host goes meanwhile. After a shutdown the slot is empty and
        // nothing is flushed here.
        std::shared_ptr<engine::jni::JavaLogForwarder> log;
        {
            std::lock_guard lock(hostSlot().mutex);
            if (Host* host = hostSlot().host.get()) log = host->javaLog();
        }
        if (log) log->flush(env_);
    }
    NativeCall(const NativeCall&) = delete;
    NativeCall& operator=(const NativeCall&) = delete;

  private:
    JNIEnv* env_;
};

void queueTouch(Host::TouchPhase phase, const char* native, jint id, jfloat x, jfloat y) {
    // Refuses infinities as well as NaN, before the slot is locked, so the host gets finite
    // coordinates only.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        engine::log("jni: %s(%d) ignored: the point is not a number", native, static_cast<int>(id));
        return;
    }
    // Touches may come from any thread. Holding the slot until touch() returns keeps
    // nativeShutdown from taking the host away in the middle of the call.
    std::lock_guard lock(hostSlot().mutex);
    if (Host* host = hostSlot().host.get())
        host->touch(phase, static_cast<int>(id), x, y);
    else
        engine::log("jni: %s before GameRenderer.nativeConfigure; ignored", native);
}

// The top-most node of that name in the running scene, in drawing order: the top-most visible
// one if any is visible, else the top-most one.
void findNamed(engine::Node* node, std::string_view name, bool shown, engine::Node*& topShown,
               engine::Node*& top) {
    // shown is a copy: a hidden node makes its whole subtree count as hidden, while its siblings
    // still get their parent's value.
    shown = shown && node->visible();
    for (const auto& child : node->children())
        if (child->zOrder() < 0) findNamed(child.get(), name, shown, topShown, top);
    // A later match overwrites an earlier one, and the walk goes through children below zero, the
    // node itself, then the rest. With two nodes called ok under one parent at z -1 and 3, the
    // second wins if both are visible; if the second is hidden, top is the second but topShown
    // stays the first. Nothing is sorted here, so among children on one side of zero the order of
    // children() decides.
    if (node->name() == name) {
        top = node;
        if (shown) topShown = node;
    }
    for (const auto& child : node->children())
        if (child->zOrder() >= 0) findNamed(child.get(), name, shown, topShown, top);
}

}  // namespace

extern "C" {

// --- GameRenderer ------------------------------------------------------------------------------

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeConfigure(JNIEnv* env, jclass,
                                                                             jstring assets,
                                                                             jstring writable,
                                                                             jstring promoServer) {
    NativeCall call(env);
    engine::jni::HostSettings settings;
    settings.assets = engine::jni::toUtf8(env, assets);
    settings.writable = engine::jni::toUtf8(env, writable);
    // The promo server is optional: a null leaves the value that HostSettings starts with.
    if (promoServer) settings.promoServer = engine::jni::toUtf8(env, promoServer);
    // The exception reaches Java only when this native returns, so it returns at once. The flush
    // in ~NativeCall() does nothing while an exception is pending, and queued lines wait.
    if (settings.assets.empty() || settings.writable.empty()) {
        engine::jni::throwIllegalArgument(
            env, "nativeConfigure: the assets and writable folders must be given");
        return;
    }
    // Held from the checks to the assignment, so that finding the slot empty and filling it are
    // one step for the threads that send touches or selectors.
    std::lock_guard lock(hostSlot().mutex);
    if (hostSlot().host) {
        engine::log("jni: nativeConfigure again; the running game is kept as it is");
        return;
    }
    if (engine::Engine::current()) {
        engine::log("jni: nativeConfigure: another host's engine is running; ignored");
        return;
    }
    // After a failure the slot is still empty, so a later nativeConfigure may try again.
    hostSlot().host = Host::create(env, settings);  // null: a Java exception is pending
}

// Java gets JNI_FALSE only when render() itself returns false. A call that comes too early or from
// inside a callback is skipped and answers JNI_TRUE.
JNIEXPORT jboolean JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeRender(JNIEnv* env, jclass) {
    NativeCall call(env);
    static std::atomic<bool> warned{false};
    Host* host = hostFor("nativeRender", warned);
    if (!host) return JNI_TRUE;
    // A callback runs Java code, which could call back in here; without this test a second frame
    // would start inside the unfinished one.
    if (host->inCallback()) {
        engine::log("jni: nativeRender ignored: called from inside one of the game's callbacks");
        return JNI_TRUE;
    }
    return host->render() ? JNI_TRUE : JNI_FALSE;
}

// Began, Moved and Ended differ only in the phase they pass on; the checks and the locking are in
// queueTouch().
JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeTouchesBegin(JNIEnv* env, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    NativeCall call(env);
    queueTouch(Host::TouchPhase::Began, "nativeTouchesBegin", id, x, y);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                               jint id, jfloat x,
                                                                               jfloat y) {
    NativeCall call(env);
    queueTouch(Host::TouchPhase::Moved, "nativeTouchesMove", id, x, y);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeTouchesEnd(JNIEnv* env, jclass,
                                                                              jint id, jfloat x,
                                                                              jfloat y) {
    NativeCall call(env);
    queueTouch(Host::TouchPhase::Ended, "nativeTouchesEnd", id, x, y);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeTouchesCancel(JNIEnv* env,
                                                                                 jclass, jint id) {
    NativeCall call(env);
    // Java gives no point for a cancel. The zeros fill the arguments and pass the finite test.
    queueTouch(Host::TouchPhase::Cancelled, "nativeTouchesCancel", id, 0, 0);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeBackKey(JNIEnv* env, jclass) {
    NativeCall call(env);
    // The back key may come from any thread, so the slot is held as it is for a touch.
    std::lock_guard lock(hostSlot().mutex);
    if (Host* host = hostSlot().host.get())
        host->backKey();
    else
        engine::log("jni: nativeBackKey before GameRenderer.nativeConfigure; ignored");
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeOnPause(JNIEnv* env, jclass) {
    NativeCall call(env);
    static std::atomic<bool> warned{false};
    Host* host = hostFor("nativeOnPause", warned);
    // The host is tested first, as hostFor() returns null before configure; mayDrive() then
    // decides whether the call goes through.
    if (host && host->mayDrive("nativeOnPause")) host->pause();
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeOnResume(JNIEnv* env, jclass) {
    NativeCall call(env);
    static std::atomic<bool> warned{false};
    Host* host = hostFor("nativeOnResume", warned);
    if (host && host->mayDrive("nativeOnResume")) host->resume();
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeShutdown(JNIEnv* env, jclass) {
    NativeCall call(env);
    // Declared outside the locked block so that the host outlives the lock and is destroyed after
    // it.
    std::unique_ptr<Host> ending;
    {
        std::lock_guard lock(hostSlot().mutex);
        Host* host = hostSlot().host.get();
        if (!host || !host->mayDrive("nativeShutdown")) return;
        // From here on other threads find the slot empty: their touches and selectors are dropped
        // with a log line and do not reach a host that is being torn down.
        ending = std::move(hostSlot().host);
    }
    // Outside the slot; the engine's last lines still reach Java.
    std::shared_ptr<engine::jni::JavaLogForwarder> log = ending->javaLog();
    // The forwarder was copied first because the host is gone after this. Lines logged during the
    // teardown are queued in it, and ~NativeCall() cannot send them, as it looks for the forwarder
    // in the slot.
    ending.reset();
    log->flush(env);
}

// Gives the world position of a named node's centre as {x, y}, or null when there is no host, no
// running scene, no such node, no name, or the caller is on another thread. It opens no
// NativeCall, so lines logged meanwhile wait for the next flush.
JNIEXPORT jfloatArray JNICALL
Java_com_kidsdoctor_game_GameRenderer_nativeDebugNodeCentre(JNIEnv* env, jclass, jstring name) {
    Host* host = hostSlot().host.get();
    if (!host || !host->onGlThread() || !name) return nullptr;
    engine::Scene* scene = host->engine().runningScene();
    if (!scene) return nullptr;
    const std::string wanted = engine::jni::toUtf8(env, name);
    engine::Node* topShown = nullptr;
    engine::Node* top = nullptr;
    findNamed(scene, wanted, true, topShown, top);
    // A hidden node is the answer only when no visible one has the name.
    engine::Node* node = topShown ? topShown : top;
    if (!node) return nullptr;
    const engine::Size size = node->contentSize();
    // The centre is taken in the node's own space and then converted: a 200x100 node gives the
    // local point (100, 50).
    const engine::Vec2 centre = node->toWorld({size.width / 2, size.height / 2});
    jfloatArray out = env->NewFloatArray(2);
    if (!out) return nullptr;  // OutOfMemoryError pending
    const jfloat xy[2] = {centre.x, centre.y};
    env->SetFloatArrayRegion(out, 0, 2, xy);
    return out;
}

JNIEXPORT jstring JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeDebugSceneName(JNIEnv* env,
                                                                                     jclass) {
    Host* host = hostSlot().host.get();
    if (!host || !host->onGlThread()) return nullptr;
    engine::Scene* scene = host->engine().runningScene();
    if (!scene) return nullptr;
    return engine::jni::newString(env, engine::Engine::sceneName(scene));
}

JNIEXPORT jint JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeDebugQuadsDrawn(JNIEnv*,
                                                                                   jclass) {
    // With no host the count is 0, the same as for a host that has drawn nothing.
    Host* host = hostSlot().host.get();
    return host ? host->quadsDrawn() : 0;
}

// --- NativeBridge ------------------------------------------------------------------------------

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_NativeBridge_nativeCallSelector(JNIEnv* env, jclass,
                                                                                jstring group,
                                                                                jstring name,
                                                                                jobject data) {
    NativeCall call(env);
    if (!group || !name) {
        engine::log("jni: nativeCallSelector without a group or a name; dropped");
        return;
    }
    // Both strings are converted before the lock, which keeps calls into the Java environment out
    // of the locked part.
    const std::string g = engine::jni::toUtf8(env, group);
    const std::string n = engine::jni::toUtf8(env, name);
    // Read the Java map before taking the slot: reading it runs Java code.
    const engine::BridgeParams params = engine::jni::toParams(env, data);
    // The call may come from any thread, and the lock keeps the host in place until callSelector()
    // returns. The selector is only queued here and delivered in a later frame, so its target does
    // not run under the lock.
    std::lock_guard lock(hostSlot().mutex);
    if (Host* host = hostSlot().host.get())
        host->bridge().callSelector(g, n, params);
    else
        engine::log("jni: selector %s/%s called with no game running; dropped", g.c_str(),
                    n.c_str());
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_NativeBridge_nativeStoreString(JNIEnv* env, jclass,
                                                                               jstring key,
                                                                               jstring value) {
    NativeCall call(env);
    if (!key || !value) {
        engine::log("jni: nativeStoreString without a key or a value; nothing stored");
        return;
    }
    const std::string k = engine::jni::toUtf8(env, key);
    const std::string v = engine::jni::toUtf8(env, value);
    // The store locks itself; the slot keeps the engine alive while it writes.
    std::lock_guard lock(hostSlot().mutex);
    if (Host* host = hostSlot().host.get())
        host->engine().defaults().setString(k, v);
    else
        engine::log("jni: nativeStoreString(%s) with no game running; nothing stored", k.c_str());
}

// Null means no key or no game running. For a key the store does not hold, Java gets whatever
// getString() returns for it.
JNIEXPORT jstring JNICALL Java_com_kidsdoctor_game_NativeBridge_nativeReadString(JNIEnv* env,
                                                                                 jclass,
                                                                                 jstring key) {
    NativeCall call(env);
    if (!key) return nullptr;
    const std::string k = engine::jni::toUtf8(env, key);
    std::string value;
    {
        std::lock_guard lock(hostSlot().mutex);
        Host* host = hostSlot().host.get();
        if (!host) return nullptr;
        // getString() returns its own string, so the value stays valid after the lock is released
        // and the Java string is made outside it.
        value = host->engine().defaults().getString(k);
    }
    return engine::jni::newString(env, value);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_NativeBridge_nativeDebugSend(JNIEnv* env, jclass,
                                                                             jstring name,
                                                                             jobject data) {
    NativeCall call(env);
    // The slot is not locked here: sending can run Java's onMessage at once on this thread, and
    // that code may call nativeCallSelector, which takes the lock itself.
    Host* host = hostSlot().host.get();
    if (!host || !host->onGlThread() || !name) return;
    host->engine().bridge().send(engine::jni::toUtf8(env, name), engine::jni::toParams(env, data));
}

}  // extern "C"
