// The native entry points the app's Java side calls. Named for our Java package and renderer
// class: com.kidsdoctor.game.GameRenderer.nativeInit(int, int) and
// GameRenderer.nativeSetParentalGate(boolean).

#include "hosts/jvm/JniEntry.h"

#include "engine/backends/jni/JavaLog.h"
#include "engine/backends/jni/JniSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/GameEntry.h"
#include "hosts/jvm/JniHost.h"
#include "hosts/jvm/NativeCall.h"
#include "hosts/shared/HostBoot.h"

namespace jvm {

void initRenderer(engine::Engine* e, int w, int h) {
    // The Java side makes the engine first (with the host's folders and services); a surface
    // that arrives before it has nothing to start.
    if (!e) {
        engine::log("nativeInit: no engine yet; the %dx%d surface is not used", w, h);
        return;
    }
    if (e->hasView()) return;  // the game runs: a re-created surface changes nothing
    // A surface with no pixels, or one past any screen, would launch a game that is never
    // drawn (its size is fixed at launch): wait for a usable one.
    if (!engine::jni::isUsableSurface(w, h)) {
        engine::log(
            "nativeInit: a %dx%d surface is refused (each side must be 1 to %d pixels); "
            "the game waits for a usable one",
            w, h, engine::jni::kMaxSurfaceSide);
        return;
    }
    hosts::firstInit(*e, w, h);
}

}  // namespace jvm

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // The engine's bridge to Java attaches to this VM whenever it calls the Java side.
    engine::jni::setJavaVM(vm);
    // From here on every log line is kept for NativeBridge.onLog: the first native that can
    // reach it passes these on.
    engine::jni::JavaLog::install();
    engine::log(
        "jni: libkidsdoctor.so loaded (%s); its log lines come through "
        "NativeBridge.onLog",
#if KD_JNI_NATIVE_MEDIA
        "full build: SDL_mixer and libcurl unless the app sets GameSound and GameHttp"
#else
        "library-only build: sound and HTTP through the app's GameSound and GameHttp"
#endif
    );
    game::onLibraryLoaded();
    return JNI_VERSION_1_4;
}

extern "C" JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeInit(
    JNIEnv* env, jobject /*renderer*/, jint width, jint height) {
    jvm::NativeCall call(env);
    // The GL thread's, as render's: a shutdown (the GL thread's too) cannot come between.
    jvm::Host* host = jvm::hostSlot().host.get();
    jvm::initRenderer(host ? &host->engine() : nullptr, static_cast<int>(width),
                      static_cast<int>(height));
}

extern "C" JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeSetParentalGate(
    JNIEnv* env, jclass /*renderer*/, jboolean on) {
    jvm::NativeCall call(env);
    // The application object keeps it for the process: before nativeConfigure, between games
    // and from any thread alike; a way out reads it when it is taken.
    game::setParentalGate(on != JNI_FALSE);
}
