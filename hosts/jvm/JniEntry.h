#pragma once
// The native entry points the app's Java side calls (JniEntry.cpp); includes jni.h, so only the
// JNI target and its users include this.

#include <jni.h>

namespace engine {
class Engine;
}

namespace jvm {
// What the renderer's native-init does on the configured game's engine (null: none yet): the
// surface's checks, then the game's native-init.
void initRenderer(engine::Engine* engine, int width, int height);
}  // namespace jvm

extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeInit(JNIEnv* env,
                                                                        jobject renderer,
                                                                        jint width, jint height);
JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeSetParentalGate(JNIEnv* env,
                                                                                   jclass renderer,
                                                                                   jboolean on);
}
