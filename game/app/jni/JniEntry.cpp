// The native entry points the app's Java side calls. Named for our Java package and renderer
// class: com.kidsdoctor.game.GameRenderer.nativeInit(int, int).

#include "game/app/jni/JniEntry.h"

#include "engine/backends/jni/JniSupport.h"
#include "engine/scene/Engine.h"
#include "engine/services/Log.h"
#include "game/app/Library.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // The engine's bridge to Java attaches to this VM whenever it calls the Java side.
    engine::jni::setJavaVM(vm);
    game::onLibraryLoaded();
    return JNI_VERSION_1_4;
}

extern "C" JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeInit(
    JNIEnv* /*env*/, jobject /*renderer*/, jint width, jint height) {
    // The Java side makes the engine first (with the host's folders and services); a surface
    // that arrives before it has nothing to start.
    if (!engine::Engine::current()) {
        engine::log("nativeInit: no engine yet; the %dx%d surface is not used",
                    static_cast<int>(width), static_cast<int>(height));
        return;
    }
    game::nativeInit(static_cast<int>(width), static_cast<int>(height));
}
