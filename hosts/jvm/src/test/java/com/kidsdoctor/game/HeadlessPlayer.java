package com.kidsdoctor.game;

import static java.nio.charset.StandardCharsets.UTF_8;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.TimeUnit;

/**
 * The headless player (kids-doctor --headless), the reference the JVM host is held to: it runs
 * a script on the same assets and gives its trace and its screenshots.
 */
final class HeadlessPlayer {
    private HeadlessPlayer() {}

    /** Runs `script` in `dir` (screenshots land there); returns the trace's lines. */
    static List<String> run(Path dir, String script, String... flags)
            throws IOException, InterruptedException {
        String player = System.getProperty("kd.player");
        assertNotNull(player, "the test runs with -Dkd.player=<the kids-doctor binary>");
        Path file = Files.writeString(dir.resolve("run.kdscript"), script);
        Path trace = dir.resolve("trace.jsonl");
        List<String> command = new java.util.ArrayList<>(List.of(player, "--headless",
                file.toString(), "--trace", trace.toString(), "--shots", dir.toString(),
                "--assets", GameRendererTest.assets()));
        command.addAll(List.of(flags));
        Process p = new ProcessBuilder(command).redirectErrorStream(true)
                            .redirectOutput(dir.resolve("player.log").toFile())
                            .start();
        assertTrue(p.waitFor(120, TimeUnit.SECONDS), "the player did not finish");
        assertEquals(0, p.exitValue(), Files.readString(dir.resolve("player.log")));
        return Files.readAllLines(trace, UTF_8);
    }
}
