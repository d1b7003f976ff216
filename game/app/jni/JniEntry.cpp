// The native entry points the app's Java side calls. Named for our Java package and renderer
// class: com.kidsdoctor.game.GameRenderer.nativeInit(int, int).

#include <jni.h>

#include "engine/scene/Engine.h"
#include "engine/services/Log.h"
#include "game/app/Library.h"
#include "game/app/jni/JniEntry.h"

namespace game::jni {

namespace {
JavaVM* gJavaVm = nullptr;
}

JavaVM* javaVm() {
    return gJavaVm;
}

}  // namespace game::jni

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // Kept for the engine's bridge to Java, which attaches to it when it calls the Java side.
    game::jni::gJavaVm = vm;
    game::onLibraryLoaded();
    return JNI_VERSION_1_4;
}

extern "C" JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeInit(
    JNIEnv* /*env*/, jobject /*renderer*/, jint width, jint height) {
    if (!engine::Engine::current()) {
        engine::log("nativeInit: no engine yet; the surface %dx%d is not used",
                    static_cast<int>(width), static_cast<int>(height));
        return;
    }
    game::nativeInit(static_cast<int>(width), static_cast<int>(height));
}
