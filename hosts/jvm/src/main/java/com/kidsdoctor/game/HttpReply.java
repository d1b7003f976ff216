package com.kidsdoctor.game;

import java.util.concurrent.atomic.AtomicBoolean;

/**
 * Where a {@link GameHttp} answers one request, from any thread. The answer waits in the library
 * until the game's next frame, and reaches the game on the GL thread. Only the first answer
 * counts; one that comes after the game has ended is dropped.
 */
public final class HttpReply {
    static {
        System.loadLibrary("kidsdoctor");
    }

    /** Where an answer goes: the library's request, or a test's own record. */
    interface Answer {
        void deliver(int status, byte[] body, String error);
    }

    private final Answer answer;
    private final AtomicBoolean answered = new AtomicBoolean();

    // Made by the library, one for each request.
    private HttpReply(long request) {
        this((status, body, error) -> nativeDeliver(request, status, body, error));
    }

    HttpReply(Answer answer) {
        this.answer = answer;
    }

    /**
     * The transfer finished with this HTTP status and body (null for none). Any status: the
     * game takes 2xx as success.
     */
    public void completed(int status, byte[] body) {
        if (answered.compareAndSet(false, true)) answer.deliver(status, body, null);
    }

    /**
     * The transfer failed (no connection, a time-out, a body too large, a refused redirect);
     * {@code status} is the HTTP status received before it failed, 0 when none was.
     */
    public void failed(int status, String error) {
        if (answered.compareAndSet(false, true)) {
            answer.deliver(status, null, error == null ? "the transfer failed" : error);
        }
    }

    private static native void nativeDeliver(long request, int status, byte[] body, String error);
}
