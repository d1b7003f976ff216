// The JVM test's GL view: a test-only library (libkd_test_gl.so) with the natives of
// com.kidsdoctor.game.TestGl, which make an offscreen GLES2 context (EGL surfaceless on Mesa, a
// framebuffer object of the surface's size) current on the calling thread, as a phone's GL view
// makes its context current before it calls the renderer. libkidsdoctor.so itself makes none.

#include <jni.h>

#include <memory>
#include <string>

#include "engine/backends/headless/offscreen/OffscreenContext.h"

namespace {

std::unique_ptr<engine::OffscreenContext>& context() {
    static std::unique_ptr<engine::OffscreenContext> c;
    return c;
}

}  // namespace

extern "C" {

// Null once the context is current, else why not.
JNIEXPORT jstring JNICALL Java_com_kidsdoctor_game_TestGl_makeCurrent(JNIEnv* env, jclass,
                                                                      jint width, jint height) {
    context().reset();
    std::string error;
    context() = engine::OffscreenContext::create(width, height, &error);
    if (context()) return nullptr;
    return env->NewStringUTF(("no offscreen GLES2 context: " + error).c_str());
}

// The context goes, and with it every GL object made in it; none is current afterwards.
JNIEXPORT void JNICALL Java_com_kidsdoctor_game_TestGl_release(JNIEnv*, jclass) {
    context().reset();
}

}  // extern "C"
