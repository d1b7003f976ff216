package com.kidsdoctor.game;

/**
 * The test's GL view: an offscreen GLES2 context (EGL surfaceless on Mesa, a framebuffer of the
 * surface's size) made current on the calling thread, as a phone's GL view makes its context
 * current before it calls the renderer. Its natives are a test-only library (kd_test_gl).
 */
final class TestGl {
    static {
        String library = System.getProperty("kd.testgl");
        if (library == null) {
            throw new IllegalStateException("the test runs with -Dkd.testgl=<libkd_test_gl.so>");
        }
        System.load(library);
    }

    private TestGl() {}

    /** Null once the context is current, else why not. */
    private static native String makeCurrent(int width, int height);

    /** The context goes with every GL object made in it; none is current afterwards. */
    static native void release();

    static void current(int width, int height) {
        String why = makeCurrent(width, height);
        if (why != null) throw new AssertionError(why);
    }
}
