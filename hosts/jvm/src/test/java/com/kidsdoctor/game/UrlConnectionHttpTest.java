package com.kidsdoctor.game;

import static java.nio.charset.StandardCharsets.UTF_8;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.zip.GZIPOutputStream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * The library's own GameHttp keeps the native client's rules, here with small limits so each
 * one is reached quickly: http and https only (redirects too), a redirect limit, a body cap that
 * counts what was announced and what was read once decompressed, and a deadline for the whole
 * transfer that a server sending slowly cannot stretch.
 */
class UrlConnectionHttpTest {
    static final int CAP = 1000;
    static final int TOTAL_MS = 1500;
    static final UrlConnectionHttp.Limits LIMITS =
            new UrlConnectionHttp.Limits(2000, TOTAL_MS, CAP, 3);

    HttpServer server;
    String origin;
    final List<String> userAgents = Collections.synchronizedList(new ArrayList<>());

    record Answer(int status, String body, String error) {}

    @BeforeEach
    void serve() throws IOException {
        server = HttpServer.create(new InetSocketAddress(InetAddress.getByName("127.0.0.1"), 0), 0);
        server.setExecutor(Executors.newCachedThreadPool());
        origin = "http://127.0.0.1:" + server.getAddress().getPort();
        server.createContext("/", this::handle);
        server.start();
    }

    @AfterEach
    void stop() {
        server.stop(0);
    }

    void handle(HttpExchange x) throws IOException {
        userAgents.add(x.getRequestHeaders().getFirst("User-Agent"));
        String path = x.getRequestURI().getPath();
        if (path.startsWith("/redirect/")) {
            int left = Integer.parseInt(path.substring("/redirect/".length()));
            if (left == 0) {
                send(x, 200, "landed".getBytes(UTF_8));
            } else {
                x.getResponseHeaders().add("Location", "/redirect/" + (left - 1));
                send(x, 302, new byte[0]);
            }
            return;
        }
        switch (path) {
            case "/ok" -> send(x, 200, "hello".getBytes(UTF_8));
            case "/missing" -> send(x, 404, "nope".getBytes(UTF_8));
            case "/relative" -> {
                x.getResponseHeaders().add("Location", "ok");
                send(x, 301, new byte[0]);
            }
            case "/no-location" -> send(x, 302, "stay".getBytes(UTF_8));
            case "/to-ftp" -> {
                x.getResponseHeaders().add("Location", "ftp://127.0.0.1/file");
                send(x, 302, new byte[0]);
            }
            case "/to-file" -> {
                x.getResponseHeaders().add("Location", "file:///etc/passwd");
                send(x, 307, new byte[0]);
            }
            case "/at-cap" -> send(x, 200, new byte[CAP]);
            case "/big-announced" -> send(x, 200, new byte[CAP + 1]);
            case "/big-unannounced" -> {
                x.sendResponseHeaders(200, 0);  // chunked: no length to refuse early
                try (OutputStream out = x.getResponseBody()) {
                    for (int i = 0; i <= CAP; i += 100) out.write(new byte[100]);
                }
            }
            case "/gzip" -> gzip(x, "hello, inflated".getBytes(UTF_8));
            case "/gzip-past-cap" -> gzip(x, new byte[CAP * 50]);
            case "/slow" -> {
                x.sendResponseHeaders(200, 0);
                try (OutputStream out = x.getResponseBody()) {
                    for (int i = 0; i < 40; i++) {
                        out.write('x');
                        out.flush();
                        Thread.sleep(100);
                    }
                } catch (InterruptedException | IOException e) {
                    // the client hung up: that is the point
                }
            }
            default -> send(x, 500, new byte[0]);
        }
    }

    static void send(HttpExchange x, int status, byte[] body) throws IOException {
        x.sendResponseHeaders(status, body.length == 0 ? -1 : body.length);
        try (OutputStream out = x.getResponseBody()) {
            out.write(body);
        }
    }

    static void gzip(HttpExchange x, byte[] body) throws IOException {
        ByteArrayOutputStream packed = new ByteArrayOutputStream();
        try (GZIPOutputStream z = new GZIPOutputStream(packed)) {
            z.write(body);
        }
        x.getResponseHeaders().add("Content-Encoding", "gzip");
        send(x, 200, packed.toByteArray());
    }

    Answer get(String url) throws Exception {
        CompletableFuture<Answer> answer = new CompletableFuture<>();
        new UrlConnectionHttp(LIMITS).get(url, new HttpReply((status, body, error) -> answer.complete(
                new Answer(status, body == null ? null : new String(body, UTF_8), error))));
        return answer.get(10, TimeUnit.SECONDS);
    }

    @Test
    void completedTransfersHandOnTheirStatusAndBody() throws Exception {
        record Case(String path, int status, String body) {}
        for (Case c : List.of(new Case("/ok", 200, "hello"), new Case("/missing", 404, "nope"),
                     new Case("/redirect/3", 200, "landed"), new Case("/relative", 200, "hello"),
                     new Case("/no-location", 302, "stay"), new Case("/at-cap", 200, "\0".repeat(CAP)),
                     new Case("/gzip", 200, "hello, inflated"))) {
            Answer a = get(origin + c.path());
            assertEquals(new Answer(c.status(), c.body(), null), a, c.path());
        }
        assertTrue(userAgents.stream().allMatch("kids-doctor"::equals), userAgents.toString());
    }

    @Test
    void transfersOutsideTheRulesFail() throws Exception {
        record Case(String url, int status, String error) {}
        for (Case c : List.of(
                     new Case("ftp://127.0.0.1/file", 0, "only http and https URLs are fetched"),
                     new Case("file:///etc/passwd", 0, "only http and https URLs are fetched"),
                     new Case("not a url", 0, "not a URL: not a url"),
                     new Case(origin + "/redirect/4", 302, "more than 3 redirects"),
                     new Case(origin + "/to-ftp", 302,
                             "a redirect to ftp refused: only http and https URLs are fetched"),
                     new Case(origin + "/to-file", 307,
                             "a redirect to file refused: only http and https URLs are fetched"),
                     new Case(origin + "/big-announced", 200, "response body exceeds 1000 bytes"),
                     new Case(origin + "/big-unannounced", 200, "response body exceeds 1000 bytes"),
                     new Case(origin + "/gzip-past-cap", 200, "response body exceeds 1000 bytes"))) {
            Answer a = get(c.url());
            assertEquals(new Answer(c.status(), null, c.error()), a, c.url());
        }
    }

    @Test
    void aSlowServerCannotStretchTheDeadline() throws Exception {
        long start = System.nanoTime();
        Answer a = get(origin + "/slow");
        long took = TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - start);
        assertNull(a.body());
        assertEquals("the transfer took longer than " + TOTAL_MS + " ms", a.error());
        // Cut at the deadline, not after the server's 4 s.
        assertTrue(took < 3500, "took " + took + " ms");
    }
}
