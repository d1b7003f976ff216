#pragma once
// The JNI side of the library's entry (JniEntry.cpp); includes jni.h, so only the JNI target and
// its users include this.

#include <jni.h>

namespace game::jni {

// The Java VM handed over by JNI_OnLoad, or null before it ran.
JavaVM* javaVm();

}  // namespace game::jni

extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_com_kidsdoctor_game_GameRenderer_nativeInit(JNIEnv* env,
                                                                        jobject renderer,
                                                                        jint width, jint height);
}
