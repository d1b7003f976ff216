package com.kidsdoctor.game;

/**
 * The game's renderer: what the app's GL view calls. On a phone a GLSurfaceView.Renderer calls
 * these from onSurfaceChanged (nativeInit) and onDrawFrame (nativeRender) with its GLES2 context
 * current; the library draws into whatever framebuffer is bound. A JVM without a GL view makes
 * an offscreen context current itself (the JVM test does, with EGL).
 *
 * <p>Threads: every method on the GL thread (the thread that renders), except the touches and
 * the back key, which may come from any thread and take effect at the next frame, and
 * nativeSetParentalGate and nativeSetLanguage, which may come from any thread at any time.
 */
public class GameRenderer {
    static {
        System.loadLibrary("kidsdoctor");
    }

    // Read by the library at nativeConfigure.
    private static volatile GameSound sound;
    private static volatile GameHttp http;

    /**
     * The app's sound (on Android SoundPool for the effects and MediaPlayer for the music), for
     * the games configured after this call. Without one the library-only build is silent and the
     * full build plays through SDL_mixer.
     */
    public static void setSound(GameSound s) {
        sound = s;
    }

    /**
     * The app's HTTP client, for the games configured after this call. Without one the library
     * uses its own: {@link UrlConnectionHttp} in the library-only build, libcurl in the full
     * build.
     */
    public static void setHttp(GameHttp h) {
        http = h;
    }

    /**
     * Once, before the first nativeInit: where the game's files are, where it may write (the
     * store, downloaded pictures), and the cross-promotion server ("http://host:port", "" for
     * none, null to keep the process environment's KD_PROMO_SERVER). Makes the engine. A second
     * call while a game is configured changes nothing.
     *
     * @throws IllegalArgumentException when a folder is null or empty or holds a NUL, when the
     *     assets folder is missing, not a folder or unreadable, or when the writable folder is
     *     not a folder, cannot be made or cannot be written (no game is configured then)
     * @throws NoSuchMethodError when NativeBridge lacks onMessage or onLog
     */
    public static native void nativeConfigure(String assetsDir, String writableDir,
                                              String promoServer);

    /**
     * The surface exists, width x height pixels. The first usable call launches the game at that
     * size; later calls (a re-created surface) change nothing. A side under 1 or over 16384
     * pixels is refused with a log line, and the game waits for a usable surface.
     */
    public native void nativeInit(int width, int height);

    /**
     * The app maker's switch for the grown-ups' gate, off until set: with it on, every way out of
     * the game (more games, rate us, the privacy policy, the cross-promotion pop-up's OK, the
     * rating prompt after the medicine) first asks a grown-up to tap two numbers named in words,
     * and sends its message only after the right answer. Any thread, any time (before
     * nativeConfigure or nativeInit too); the library keeps it for the process, across games,
     * and a way out reads it when it is taken.
     */
    public static native void nativeSetParentalGate(boolean on);

    /**
     * The language of the game's words, as a BCP 47 tag ("de", "pt-BR", "fr-CA"; an app passes
     * its Locale's toLanguageTag()). The next screen the game builds speaks it; the screen shown
     * keeps its words. The game speaks English (the default), Spanish, French, German, Brazilian
     * Portuguese and Russian: a region or script of one of them is that one, and a tag of another
     * falls back along the tag (pt-PT to Brazilian Portuguese, any other language to English),
     * with one log line; so do null, an empty and a malformed tag. Any thread, any time (before
     * nativeConfigure or nativeInit too); the library keeps it for the process, across games.
     */
    public static native void nativeSetLanguage(String bcp47);

    /**
     * One frame of 1/60 s, then its drawing. While the app is in the background the frame does
     * not run. Returns false once the game has ended (the back key on the main menu): the app
     * should close. Before a usable surface nothing is drawn, and true is returned.
     */
    public static native boolean nativeRender();

    /**
     * A finger, by pointer id, at view pixels (origin top-left, y down). Points that are not
     * numbers are refused, others clamped to +-65536; a finger's moves that wait for the same
     * frame merge into the last. The queue is bounded (the README's "Input under load").
     */
    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesMove(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    /** The system took the touch away (Android's ACTION_CANCEL). */
    public static native void nativeTouchesCancel(int id);

    public static native void nativeBackKey();

    /** The app goes to the background (Activity.onPause). */
    public static native void nativeOnPause();

    /**
     * The app comes back (Activity.onResume). A resume without a pause before it, such as the
     * first onResume of an activity, changes nothing.
     */
    public static native void nativeOnResume();

    /** Ends the game and frees the engine; nativeConfigure may start a new one afterwards. */
    public static native void nativeShutdown();

    // --- for tests and tools ------------------------------------------------------------------

    /**
     * The world centre of the top-most node of that name in the running scene (the top-most
     * visible one if any is visible), in scene coordinates (origin bottom-left, y up), or null.
     */
    public static native float[] nativeDebugNodeCentre(String name);

    /** The running scene's name (its layer's class name), or null. */
    public static native String nativeDebugSceneName();

    /** The language the running scene speaks ("en", "de", "pt-BR"), or null. */
    public static native String nativeDebugSceneLanguage();

    /** Quads the last drawn frame sent to the GPU. */
    public static native int nativeDebugQuadsDrawn();

    /**
     * The last drawn frame as the bound framebuffer holds it: RGBA bytes, rows top to bottom,
     * the surface's width x height. Read right after nativeRender, before a GL view swaps its
     * buffers (in onDrawFrame). Null before a frame is drawn, with no game or off the GL thread.
     */
    public static native byte[] nativeDebugReadPixels();
}
