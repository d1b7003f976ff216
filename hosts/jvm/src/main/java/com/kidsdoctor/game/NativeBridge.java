package com.kidsdoctor.game;

import java.util.HashMap;
import java.util.Map;

/**
 * The Java bridge's Java side. The library calls {@link #onMessage} with each message of the
 * game (analytics, advertisements, the rating prompt, store links, device information) and
 * {@link #onLog} with each line of its log; the app answers through {@link #nativeCallSelector}.
 *
 * <p>onMessage runs on the GL thread, from inside the library's natives. onLog gets every line
 * of the library's log, from its load on: a line logged inside a native as that native returns
 * (and right after each message), on that native's thread; a line of one of the library's own
 * threads at once, from a thread of the library's; the lines from before NativeBridge could be
 * reached first, with the first native that reaches it. Exceptions thrown by onMessage are
 * caught and logged by the library, and the game goes on; a line whose onLog throws is lost.
 */
public final class NativeBridge {
    static {
        System.loadLibrary("kidsdoctor");
    }

    /** What the app does with the game's messages. */
    public interface Listener {
        /**
         * @param params the message's string dictionary: null when the message has none, an
         *     empty map when it has an empty one
         */
        void onMessage(String name, Map<String, String> params);

        default void onLog(String line) {}
    }

    private static volatile Listener listener;

    private NativeBridge() {}

    public static void setListener(Listener l) {
        listener = l;
    }

    // Called by the library; the signatures are part of its contract.
    private static void onMessage(String name, HashMap<String, String> params) {
        Listener l = listener;
        if (l != null) l.onMessage(name, params);
    }

    private static void onLog(String line) {
        Listener l = listener;
        if (l != null) l.onLog(line);
    }

    /**
     * Calls back a selector that the game registered (for example group "HelloWorldSelectors",
     * name "getInformationOfDevice"), with optional data. From any thread: the call waits for
     * the next frame and reaches the game on the GL thread, or is dropped (and logged) when its
     * target screen has gone. At most 256 calls wait for a frame; more are dropped with a log
     * line.
     */
    public static native void nativeCallSelector(String group, String name,
                                                 HashMap<String, String> data);

    /**
     * Writes a string key into the game's store (the user defaults), from any thread: the
     * device information the game reads ("UUID", "DEVICE_NAME", "VERSION_NAME",
     * "CURRENT_DATE", "PACKAGE_NAME") is written this way, before the app answers
     * "getInformationOfDevice". Nothing is stored while no game is configured, or for a null
     * key or value. A surrogate without its partner is stored as U+FFFD.
     */
    public static native void nativeStoreString(String key, String value);

    /**
     * A string key of the game's store, from any thread; "" for a missing key (or one of
     * another type), null while no game is configured.
     */
    public static native String nativeReadString(String key);

    /**
     * For tests and tools: sends a message through the game's side of the bridge, so it comes
     * back through onMessage exactly as the game's own would. GL thread.
     */
    public static native void nativeDebugSend(String name, HashMap<String, String> params);

    /**
     * For tests and tools: logs the line from a thread of the library's own that Java never
     * called into (as a sound or network library's thread logs), and waits for that thread. The
     * line reaches onLog at once, from the library's thread that passes such lines on.
     */
    public static native void nativeDebugLogFromLibraryThread(String line);
}
