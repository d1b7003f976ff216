package com.kidsdoctor.game;

/**
 * HTTP GET for the game (the cross-promotion feed and its pictures), done by the app. Set with
 * {@link GameRenderer#setHttp} before {@link GameRenderer#nativeConfigure}; without one the
 * library uses {@link UrlConnectionHttp}. An implementation should keep the limits below, as
 * the library's own clients do; the library refuses a body past MAX_BODY_BYTES whatever the
 * client let through.
 */
public interface GameHttp {
    int CONNECT_TIMEOUT_MS = 10_000;
    /** From the call to the last byte, redirects included. */
    int TOTAL_TIMEOUT_MS = 30_000;
    int MAX_BODY_BYTES = 8 * 1024 * 1024;
    /** Redirects followed, to http and https URLs only. */
    int MAX_REDIRECTS = 5;

    /**
     * Starts a GET of {@code url} and returns at once; the answer goes to {@code reply}, once,
     * from any thread. Called on the GL thread. The URL is http or https: the library refuses
     * any other before it calls. An exception thrown fails the request.
     */
    void get(String url, HttpReply reply);
}
