// The natives a Java host calls beside the renderer's init (which the game defines): frames,
// input, the app's lifecycle, the end, and the bridge's way in. Their Java side is
// com.kidsdoctor.game.GameRenderer and com.kidsdoctor.game.NativeBridge (hosts/jvm).
//
// Threads: everything on the GL thread, except the touches, the back key and the selector
// calls, which may come from any thread (they wait for the next frame), the store's string
// keys, which may be written and read from any thread, and the language, any thread any time.

#include <jni.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "engine/backends/jni/JniBridge.h"
#include "engine/backends/jni/JniHttpClient.h"
#include "engine/backends/jni/JniSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/GameEntry.h"
#include "hosts/jvm/JniHost.h"
#include "hosts/jvm/NativeCall.h"
#include "hosts/shared/SceneQueries.h"

using jvm::Host;
using jvm::hostSlot;
using jvm::NativeCall;

namespace {

// Moves on whenever a game starts or ends, so a native called with no game logs once per
// stretch without one (before the first configure, after each shutdown), not once per call.
std::atomic<unsigned> gGameChanges{0};

// Logs that `native` found no game, once per stretch; `warned` is the native's own.
void noGame(const char* native, std::atomic<unsigned>& warned) {
    const unsigned stretch = gGameChanges.load() + 1;  // 0: never warned
    if (warned.exchange(stretch) != stretch)
        engine::log(
            "jni: %s with no game configured (before GameRenderer.nativeConfigure or "
            "after nativeShutdown); ignored",
            native);
}

// The host for a GL-thread native; null (with a log line, once per stretch) with no game.
Host* hostFor(const char* native, std::atomic<unsigned>& warned) {
    Host* host = hostSlot().host.get();
    if (!host) noGame(native, warned);
    return host;
}

// Any thread. The engine's queue refuses points that are not numbers and clamps the rest.
void queueTouch(engine::TouchPhase phase, const char* native, std::atomic<unsigned>& warned,
                jint id, jfloat x, jfloat y) {
    std::lock_guard lock(hostSlot().mutex);
    if (Host* host = hostSlot().host.get())
        host->touch({static_cast<int>(id), phase, {x, y}});
    else
        noGame(native, warned);
}

}  // namespace

extern "C" {

// --- GameRenderer ------------------------------------------------------------------------------

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeConfigure(JNIEnv* env, jclass,
                                                                             jstring assets,
                                                                             jstring writable,
                                                                             jstring promoServer) {
    NativeCall call(env);
    jvm::HostSettings settings;
    settings.assets = engine::jni::toUtf8(env, assets);
    settings.writable = engine::jni::toUtf8(env, writable);
    if (promoServer) settings.promoServer = engine::jni::toUtf8(env, promoServer);
    // Strings that can name no folder are refused whenever they come; the folders themselves
    // are looked at (and the writable one made) only for a game about to start.
    if (const std::string problem = jvm::argumentProblem(settings); !problem.empty()) {
        engine::jni::throwIllegalArgument(env, "nativeConfigure: " + problem);
        return;
    }
    std::lock_guard lock(hostSlot().mutex);
    if (hostSlot().host) {
        engine::log("jni: nativeConfigure again; the running game is kept as it is");
        return;
    }
    // Asked for before there was a game: the first screen speaks it.
    hostSlot().host = Host::create(env, settings, hostSlot().language);
    if (!hostSlot().host) return;  // a Java exception is pending
    ++gGameChanges;
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeSetLanguage(JNIEnv* env, jclass,
                                                                               jstring tag) {
    NativeCall call(env);
    // null asks for no language, as an empty tag does: English, with the fallback's log line.
    const std::string asked = tag ? engine::jni::toUtf8(env, tag) : std::string();
    std::lock_guard lock(hostSlot().mutex);
    hostSlot().language = asked;
    // A game that runs takes it up at its next frame; one configured later when it starts (the
    // tag is matched then, so its log line reaches that game's onLog).
    if (Host* host = hostSlot().host.get()) game::setLanguage(host->engine(), asked);
}

JNIEXPORT jboolean JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeRender(JNIEnv* env, jclass) {
    NativeCall call(env);
    static std::atomic<unsigned> warned{0};
    Host* host = hostFor("nativeRender", warned);
    if (!host) return JNI_TRUE;
    if (host->inCallback()) {
        engine::log("jni: nativeRender ignored: called from inside one of the game's callbacks");
        return JNI_TRUE;
    }
    return host->render() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeTouchesBegin(JNIEnv* env, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    NativeCall call(env);
    static std::atomic<unsigned> warned{0};
    queueTouch(engine::TouchPhase::Began, "nativeTouchesBegin", warned, id, x, y);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                               jint id, jfloat x,
                                                                               jfloat y) {
    NativeCall call(env);
    static std::atomic<unsigned> warned{0};
    queueTouch(engine::TouchPhase::Moved, "nativeTouchesMove", warned, id, x, y);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeTouchesEnd(JNIEnv* env, jclass,
                                                                              jint id, jfloat x,
                                                                              jfloat y) {
    NativeCall call(env);
    static std::atomic<unsigned> warned{0};
    queueTouch(engine::TouchPhase::Ended, "nativeTouchesEnd", warned, id, x, y);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeTouchesCancel(JNIEnv* env,
                                                                                 jclass, jint id) {
    NativeCall call(env);
    static std::atomic<unsigned> warned{0};
    queueTouch(engine::TouchPhase::Cancelled, "nativeTouchesCancel", warned, id, 0, 0);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeBackKey(JNIEnv* env, jclass) {
    NativeCall call(env);
    static std::atomic<unsigned> warned{0};
    std::lock_guard lock(hostSlot().mutex);
    if (Host* host = hostSlot().host.get())
        host->backKey();
    else
        noGame("nativeBackKey", warned);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeOnPause(JNIEnv* env, jclass) {
    NativeCall call(env);
    static std::atomic<unsigned> warned{0};
    Host* host = hostFor("nativeOnPause", warned);
    if (host && host->mayDrive("nativeOnPause")) host->pause();
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeOnResume(JNIEnv* env, jclass) {
    NativeCall call(env);
    static std::atomic<unsigned> warned{0};
    Host* host = hostFor("nativeOnResume", warned);
    if (host && host->mayDrive("nativeOnResume")) host->resume();
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeShutdown(JNIEnv* env, jclass) {
    NativeCall call(env);
    static std::atomic<unsigned> warned{0};
    std::unique_ptr<Host> ending;
    {
        std::lock_guard lock(hostSlot().mutex);
        Host* host = hostFor("nativeShutdown", warned);
        if (!host || !host->mayDrive("nativeShutdown")) return;
        ending = std::move(hostSlot().host);
        ++gGameChanges;
    }
    // Outside the slot; the engine's last lines reach Java as this native returns.
    ending.reset();
}

JNIEXPORT jfloatArray JNICALL
Java_com_kidsdoctor_game_GameRenderer_nativeDebugNodeCentre(JNIEnv* env, jclass, jstring name) {
    NativeCall call(env);
    Host* host = hostSlot().host.get();
    if (!host || !host->onGlThread() || !name) return nullptr;
    engine::Scene* scene = host->engine().runningScene();
    if (!scene) return nullptr;
    const std::optional<engine::Vec2> found =
        hosts::findNodeCentre(scene, engine::jni::toUtf8(env, name));
    if (!found) return nullptr;
    const engine::Vec2 centre = *found;
    jfloatArray out = env->NewFloatArray(2);
    if (!out) return nullptr;  // OutOfMemoryError pending
    const jfloat xy[2] = {centre.x, centre.y};
    env->SetFloatArrayRegion(out, 0, 2, xy);
    return out;
}

JNIEXPORT jstring JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeDebugSceneName(JNIEnv* env,
                                                                                     jclass) {
    NativeCall call(env);
    Host* host = hostSlot().host.get();
    if (!host || !host->onGlThread()) return nullptr;
    engine::Scene* scene = host->engine().runningScene();
    if (!scene) return nullptr;
    return engine::jni::newString(env, engine::Engine::sceneName(scene));
}

JNIEXPORT jstring JNICALL
Java_com_kidsdoctor_game_GameRenderer_nativeDebugSceneLanguage(JNIEnv* env, jclass) {
    NativeCall call(env);
    Host* host = hostSlot().host.get();
    if (!host || !host->onGlThread()) return nullptr;
    engine::Scene* scene = host->engine().runningScene();
    if (!scene) return nullptr;
    return engine::jni::newString(env, scene->language());
}

JNIEXPORT jint JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeDebugQuadsDrawn(JNIEnv* env,
                                                                                   jclass) {
    NativeCall call(env);
    Host* host = hostSlot().host.get();
    return host ? host->quadsDrawn() : 0;
}

JNIEXPORT jbyteArray JNICALL
Java_com_kidsdoctor_game_GameRenderer_nativeDebugReadPixels(JNIEnv* env, jclass) {
    NativeCall call(env);
    Host* host = hostSlot().host.get();
    if (!host || !host->onGlThread()) return nullptr;
    const std::optional<engine::Image> frame = host->readPixels();
    if (!frame || frame->rgba.empty()) return nullptr;
    const auto bytes = static_cast<jsize>(frame->rgba.size());
    jbyteArray out = env->NewByteArray(bytes);
    if (!out) return nullptr;  // OutOfMemoryError pending
    env->SetByteArrayRegion(out, 0, bytes, reinterpret_cast<const jbyte*>(frame->rgba.data()));
    return out;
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
    const std::string g = engine::jni::toUtf8(env, group);
    const std::string n = engine::jni::toUtf8(env, name);
    // Read the Java map before taking the slot: reading it runs Java code.
    const engine::BridgeParams params = engine::jni::toParams(env, data);
    static std::atomic<unsigned> warned{0};
    std::lock_guard lock(hostSlot().mutex);
    if (Host* host = hostSlot().host.get())
        host->bridge().callSelector(g, n, params);
    else
        noGame("nativeCallSelector", warned);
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
    static std::atomic<unsigned> warned{0};
    std::lock_guard lock(hostSlot().mutex);
    if (Host* host = hostSlot().host.get())
        host->engine().defaults().setString(k, v);
    else
        noGame("nativeStoreString", warned);
}

JNIEXPORT jstring JNICALL Java_com_kidsdoctor_game_NativeBridge_nativeReadString(JNIEnv* env,
                                                                                 jclass,
                                                                                 jstring key) {
    NativeCall call(env);
    if (!key) {
        engine::log("jni: nativeReadString without a key; null returned");
        return nullptr;
    }
    const std::string k = engine::jni::toUtf8(env, key);
    std::string value;
    {
        std::lock_guard lock(hostSlot().mutex);
        Host* host = hostSlot().host.get();
        if (!host) return nullptr;
        value = host->engine().defaults().getString(k);
    }
    return engine::jni::newString(env, value);
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_NativeBridge_nativeDebugSend(JNIEnv* env, jclass,
                                                                             jstring name,
                                                                             jobject data) {
    NativeCall call(env);
    Host* host = hostSlot().host.get();
    if (!host || !host->onGlThread() || !name) {
        engine::log("jni: nativeDebugSend ignored: no game, off the GL thread, or no name");
        return;
    }
    host->engine().bridge().send(engine::jni::toUtf8(env, name), engine::jni::toParams(env, data));
}

JNIEXPORT void JNICALL Java_com_kidsdoctor_game_NativeBridge_nativeDebugLogFromLibraryThread(
    JNIEnv* env, jclass, jstring line) {
    NativeCall call(env);
    if (!line) {
        engine::log("jni: nativeDebugLogFromLibraryThread without a line; ignored");
        return;
    }
    // A thread Java never called into, as a sound or network library's own thread would be.
    const std::string text = engine::jni::toUtf8(env, line);
    std::thread([&text] { engine::log("%s", text.c_str()); }).join();
}

// --- HttpReply ---------------------------------------------------------------------------------

// The app's HTTP client answers a request, from any thread.
JNIEXPORT void JNICALL Java_com_kidsdoctor_game_HttpReply_nativeDeliver(JNIEnv* env, jclass,
                                                                        jlong request, jint status,
                                                                        jbyteArray body,
                                                                        jstring error) {
    NativeCall call(env);
    engine::jni::JniHttpClient::deliver(env, request, status, body, error);
}

}  // extern "C"
