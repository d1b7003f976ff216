package com.kidsdoctor.game;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.HttpURLConnection;
import java.net.MalformedURLException;
import java.net.URL;
import java.util.Locale;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.ThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.zip.GZIPInputStream;

/**
 * The library's own {@link GameHttp}, on HttpURLConnection (which Android and every desktop JVM
 * have), with the rules of the native client: http and https only, for every redirect too, and
 * at most {@link GameHttp#MAX_REDIRECTS} of them; {@link GameHttp#CONNECT_TIMEOUT_MS} to connect
 * and {@link GameHttp#TOTAL_TIMEOUT_MS} for the whole transfer; a body larger than
 * {@link GameHttp#MAX_BODY_BYTES} (as announced, or as read once decompressed) fails the
 * request. Transfers run on a few daemon threads of its own, which end when idle.
 */
public final class UrlConnectionHttp implements GameHttp {
    /** The limits one client keeps. */
    public static final class Limits {
        final int connectTimeoutMs;
        final int totalTimeoutMs;
        final int maxBodyBytes;
        final int maxRedirects;

        public Limits(int connectTimeoutMs, int totalTimeoutMs, int maxBodyBytes,
                      int maxRedirects) {
            if (connectTimeoutMs <= 0 || totalTimeoutMs <= 0 || maxBodyBytes < 0
                    || maxRedirects < 0) {
                throw new IllegalArgumentException("time-outs are positive, caps not negative");
            }
            this.connectTimeoutMs = connectTimeoutMs;
            this.totalTimeoutMs = totalTimeoutMs;
            this.maxBodyBytes = maxBodyBytes;
            this.maxRedirects = maxRedirects;
        }
    }

    /** The native client's limits. */
    public static final Limits DEFAULT =
            new Limits(CONNECT_TIMEOUT_MS, TOTAL_TIMEOUT_MS, MAX_BODY_BYTES, MAX_REDIRECTS);

    private static final int THREADS = 4;
    private static final int IDLE_SECONDS = 30;

    /** Why a request is refused, in the words the game's log shows. */
    private static final class Refused extends Exception {
        private static final long serialVersionUID = 1L;

        Refused(String why) {
            super(why);
        }
    }

    private final Limits limits;
    private final ThreadPoolExecutor workers;
    // Cuts a transfer at its deadline: HttpURLConnection's own time-outs are per read.
    private final ScheduledThreadPoolExecutor watchdog;

    public UrlConnectionHttp() {
        this(DEFAULT);
    }

    public UrlConnectionHttp(Limits limits) {
        this.limits = limits;
        workers = new ThreadPoolExecutor(THREADS, THREADS, IDLE_SECONDS, TimeUnit.SECONDS,
                new LinkedBlockingQueue<>(), daemons("kidsdoctor-http"));
        workers.allowCoreThreadTimeOut(true);
        watchdog = new ScheduledThreadPoolExecutor(1, daemons("kidsdoctor-http-deadline"));
        watchdog.setRemoveOnCancelPolicy(true);
        watchdog.setKeepAliveTime(IDLE_SECONDS, TimeUnit.SECONDS);
        watchdog.allowCoreThreadTimeOut(true);
    }

    private static ThreadFactory daemons(String name) {
        return work -> {
            Thread t = new Thread(work, name);
            t.setDaemon(true);
            return t;
        };
    }

    @Override
    public void get(String url, HttpReply reply) {
        try {
            workers.execute(() -> fetch(url, reply));
        } catch (RejectedExecutionException e) {
            reply.failed(0, "the HTTP client takes no more requests");
        }
    }

    private void fetch(String address, HttpReply reply) {
        final long deadline =
                System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(limits.totalTimeoutMs);
        int status = 0;
        try {
            URL url = httpUrl(null, address);
            for (int redirects = 0;; redirects++) {
                HttpURLConnection c = (HttpURLConnection) url.openConnection();
                ScheduledFuture<?> cut = watchdog.schedule(
                        c::disconnect, millisLeft(deadline), TimeUnit.MILLISECONDS);
                try {
                    c.setInstanceFollowRedirects(false);  // followed here, to check each one
                    c.setUseCaches(false);
                    c.setConnectTimeout(Math.min(limits.connectTimeoutMs, millisLeft(deadline)));
                    c.setReadTimeout(millisLeft(deadline));
                    c.setRequestProperty("User-Agent", "kids-doctor");
                    c.setRequestProperty("Accept-Encoding", "gzip");
                    status = c.getResponseCode();
                    String location = isRedirect(status) ? c.getHeaderField("Location") : null;
                    if (location != null) {
                        if (redirects >= limits.maxRedirects) {
                            throw new Refused("more than " + limits.maxRedirects + " redirects");
                        }
                        url = httpUrl(url, location);
                        continue;
                    }
                    // A redirect without a Location is the answer itself, as natively.
                    byte[] body = readBody(c, status, deadline);
                    reply.completed(status, body);
                    return;
                } finally {
                    cut.cancel(false);
                    c.disconnect();
                }
            }
        } catch (Refused e) {
            reply.failed(status, e.getMessage());
        } catch (IOException | RuntimeException e) {
            if (millisLeft(deadline) <= 1) {
                reply.failed(status,
                        "the transfer took longer than " + limits.totalTimeoutMs + " ms");
            } else {
                reply.failed(status, e.getClass().getSimpleName()
                        + (e.getMessage() == null ? "" : ": " + e.getMessage()));
            }
        }
    }

    private static boolean isRedirect(int status) {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    // `spec` (relative to `base`, if any) when it is an http or https URL.
    private static URL httpUrl(URL base, String spec) throws Refused {
        URL url;
        try {
            url = base == null ? new URL(spec) : new URL(base, spec);
        } catch (MalformedURLException e) {
            throw new Refused("not a URL: " + spec);
        }
        String scheme = url.getProtocol().toLowerCase(Locale.ROOT);
        if (!scheme.equals("http") && !scheme.equals("https")) {
            throw new Refused((base == null ? "" : "a redirect to " + scheme + " refused: ")
                    + "only http and https URLs are fetched");
        }
        return url;
    }

    // At least 1: a time-out of 0 would mean none.
    private static int millisLeft(long deadline) {
        long left = TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime());
        return (int) Math.max(1, Math.min(Integer.MAX_VALUE, left));
    }

    private byte[] readBody(HttpURLConnection c, int status, long deadline)
            throws IOException, Refused {
        if (announcedLength(c) > limits.maxBodyBytes) throw tooLarge();
        InputStream raw = status >= 400 ? c.getErrorStream() : c.getInputStream();
        if (raw == null) return new byte[0];
        boolean gzip = "gzip".equalsIgnoreCase(c.getContentEncoding());
        try (InputStream in = gzip ? new GZIPInputStream(raw) : raw) {
            ByteArrayOutputStream body = new ByteArrayOutputStream();
            byte[] chunk = new byte[16384];
            for (int n; (n = in.read(chunk)) != -1;) {
                if (n > limits.maxBodyBytes - body.size()) throw tooLarge();
                body.write(chunk, 0, n);
                if (System.nanoTime() - deadline > 0) {
                    throw new IOException("past the deadline");
                }
            }
            return body.toByteArray();
        }
    }

    // The Content-Length header's value, -1 when there is none to read.
    private static long announcedLength(HttpURLConnection c) {
        String length = c.getHeaderField("Content-Length");
        try {
            return length == null ? -1 : Long.parseLong(length.trim());
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    private Refused tooLarge() {
        int cap = limits.maxBodyBytes;
        int mib = 1024 * 1024;
        String size = cap > 0 && cap % mib == 0 ? cap / mib + " MB" : cap + " bytes";
        return new Refused("response body exceeds " + size);
    }
}
