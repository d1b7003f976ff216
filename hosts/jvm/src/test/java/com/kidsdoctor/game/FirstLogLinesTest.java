package com.kidsdoctor.game;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;

/**
 * The library's log from its very load on, in a VM of its own (the runner gives it one, so
 * nothing of the library has run before): every line reaches NativeBridge.onLog, in order, as
 * the native that logged it returns, or at once from a thread of the library's.
 */
class FirstLogLinesTest {
    record Line(String text, String thread) {}

    final List<Line> lines = Collections.synchronizedList(new ArrayList<>());

    List<String> texts() {
        synchronized (lines) {
            return lines.stream().map(Line::text).toList();
        }
    }

    @Test
    void everyLineReachesOnLogFromTheLoadOn() throws InterruptedException {
        // Loads the library: its first line is logged before anything could take it.
        NativeBridge.setListener(new NativeBridge.Listener() {
            @Override
            public void onMessage(String name, Map<String, String> params) {}

            @Override
            public void onLog(String line) {
                lines.add(new Line(line, Thread.currentThread().getName()));
            }
        });
        assertEquals(List.of(), texts());

        // The first native passes it on, then its own line, before it returns.
        assertTrue(GameRenderer.nativeRender());
        List<String> first = texts();
        assertEquals(2, first.size(), String.join("\n", first));
        assertTrue(first.get(0).startsWith("jni: libkidsdoctor.so loaded ("), first.get(0));
        assertTrue(first.get(1).startsWith("jni: nativeRender with no game configured"),
                first.get(1));
        String here = Thread.currentThread().getName();
        assertEquals(List.of(here, here), lines.stream().map(Line::thread).toList());

        // A refused surface and a refused configure say why before they return or throw.
        new GameRenderer().nativeInit(768, 1024);
        assertEquals("nativeInit: no engine yet; the 768x1024 surface is not used",
                texts().get(texts().size() - 1));
        IllegalArgumentException refused = assertThrows(IllegalArgumentException.class,
                () -> GameRenderer.nativeConfigure(null, "/tmp", ""));
        assertEquals("jni: " + refused.getMessage(), texts().get(texts().size() - 1));

        // A line of the library's own thread comes at once, from the library's delivery thread.
        String line = "a line from a thread of the library's own";
        NativeBridge.nativeDebugLogFromLibraryThread(line);
        for (int i = 0; i < 500 && !texts().contains(line); i++) Thread.sleep(10);
        Line got = lines.stream().filter(l -> l.text().equals(line)).findFirst().orElseThrow();
        assertNotEquals(here, got.thread());
        assertEquals(1, texts().stream().filter(line::equals).count());
    }
}
