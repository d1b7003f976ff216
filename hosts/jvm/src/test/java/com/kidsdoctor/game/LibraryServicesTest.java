package com.kidsdoctor.game;

import static com.kidsdoctor.game.GameRendererTest.H;
import static com.kidsdoctor.game.GameRendererTest.W;
import static com.kidsdoctor.game.GameRendererTest.assets;
import static com.kidsdoctor.game.GameRendererTest.frames;
import static com.kidsdoctor.game.GameRendererTest.viewPoint;
import static java.nio.charset.StandardCharsets.ISO_8859_1;
import static java.nio.charset.StandardCharsets.UTF_8;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.math.BigDecimal;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * What the library takes from the app, held to the headless player: the frames it draws into
 * the GL view's context, the sounds it asks the app's GameSound to play, the HTTP it asks of the
 * app's GameHttp, and the labels it draws from the assets folder's font. Each test starts a game
 * of its own on a fresh writable folder and ends it.
 */
class LibraryServicesTest {
    @TempDir Path work;
    Recorder app;

    @BeforeEach
    void start() {
        TestGl.current(W, H);
        app = new Recorder();
        NativeBridge.setListener(app);
    }

    @AfterEach
    void end() {
        GameRenderer.nativeShutdown();
        GameRenderer.setSound(null);
        GameRenderer.setHttp(null);
        GameRenderer.nativeSetParentalGate(false);
        NativeBridge.setListener(null);
        TestGl.release();
    }

    void launch(String assets, String promoServer) throws IOException {
        Path writable = Files.createDirectories(work.resolve("writable"));
        GameRenderer.nativeConfigure(assets, writable.toString(), promoServer);
        new GameRenderer().nativeInit(W, H);
    }

    // --- the same steps, in the JVM and as a player's script ----------------------------------

    /** Runs steps ("wait S", "tap NODE", "back", "background", "foreground") as an app would. */
    static void play(List<String> steps) {
        for (String step : steps) {
            String[] words = step.split(" ");
            switch (words[0]) {
                case "wait" -> frames((int) Math.round(Double.parseDouble(words[1]) * 60));
                case "tap" -> {
                    float[] at = viewPoint(words[1]);
                    GameRendererTest.tap(0, at[0], at[1]);
                }
                case "back" -> {
                    GameRenderer.nativeBackKey();
                    frames(1);
                }
                case "background" -> GameRenderer.nativeOnPause();
                case "foreground" -> GameRenderer.nativeOnResume();
                default -> throw new IllegalArgumentException(step);
            }
        }
    }

    /** The player's script for the same steps, at the test's surface size. */
    static String script(List<String> steps) {
        StringBuilder s = new StringBuilder("size " + W + " " + H + "\nlaunch\n");
        for (String step : steps) s.append(step.replaceFirst("^tap ", "tap @")).append('\n');
        return s.toString();
    }

    // --- frames -------------------------------------------------------------------------------

    /** RGBA rows, top first, as nativeDebugReadPixels gives them. */
    static byte[] frame() {
        byte[] rgba = GameRenderer.nativeDebugReadPixels();
        assertNotNull(rgba, "no frame was drawn");
        assertEquals(W * H * 4, rgba.length);
        return rgba;
    }

    /**
     * Fails unless the frame matches the player's picture as the web page's test holds its own:
     * software rasterisers filter textures with their own rounding, and the two text
     * rasterisers place a glyph's edge a step apart, so a pixel counts as different beyond 8
     * steps in a channel, and at most 0.5% of them may be.
     */
    static void assertLooksLike(BufferedImage reference, byte[] rgba, String what)
            throws IOException {
        assertEquals(W, reference.getWidth());
        assertEquals(H, reference.getHeight());
        int differing = 0;
        int largest = 0;
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                int theirs = reference.getRGB(x, y);
                int at = (y * W + x) * 4;
                int d = 0;
                for (int c = 0; c < 3; c++) {
                    int ours = rgba[at + c] & 0xff;
                    int expected = (theirs >> (16 - 8 * c)) & 0xff;
                    d = Math.max(d, Math.abs(ours - expected));
                }
                largest = Math.max(largest, d);
                if (d > 8) differing++;
            }
        }
        double share = differing / (double) (W * H);
        if (share > 0.005) {
            BufferedImage ours = new BufferedImage(W, H, BufferedImage.TYPE_INT_RGB);
            for (int i = 0; i < W * H; i++) {
                ours.setRGB(i % W, i / W, (rgba[i * 4] & 0xff) << 16 | (rgba[i * 4 + 1] & 0xff) << 8
                        | (rgba[i * 4 + 2] & 0xff));
            }
            Path out = Path.of(System.getProperty("java.io.tmpdir"), "kd-jvm-" + what + ".png");
            ImageIO.write(ours, "png", out.toFile());
        }
        assertTrue(share <= 0.005, String.format("%s: %.2f%% of the pixels differ (largest %d)",
                what, share * 100, largest));
    }

    BufferedImage playerShot(List<String> steps) throws Exception {
        Path dir = Files.createDirectories(work.resolve("player"));
        HeadlessPlayer.run(dir, script(steps) + "shot frame\n");
        return ImageIO.read(dir.resolve("frame.png").toFile());
    }

    @Test
    void theMainMenuIsDrawnAsTheHeadlessPlayerDrawsIt() throws Exception {
        List<String> atRest = List.of("wait 2.5");
        launch(assets(), "");
        play(atRest);
        assertLooksLike(playerShot(atRest), frame(), "menu");
    }

    // The GL view loses its context (Android drops it on pause unless told to keep it): no frame
    // is drawn while none is current, and the renderer starts afresh on the new one.
    @Test
    void aNewGlContextIsNoticedAndDrawnInto() throws Exception {
        launch(assets(), "");
        frames(30);
        TestGl.release();
        frames(30);
        assertNull(GameRenderer.nativeDebugReadPixels());
        assertEquals(1, app.logCount("no GL context is current"));
        TestGl.current(W, H);
        frames(90);
        assertLooksLike(playerShot(List.of("wait 2.5")), frame(), "new-context");
    }

    // --- sound --------------------------------------------------------------------------------

    /** The app's sound: records each call as the player's trace names it. */
    static final class SoundRecorder implements GameSound {
        final String assets;
        final List<String> calls = Collections.synchronizedList(new ArrayList<>());
        final List<String> loads = Collections.synchronizedList(new ArrayList<>());
        int nextId = 1;

        SoundRecorder(String assets) {
            this.assets = assets.endsWith("/") ? assets : assets + "/";
        }

        String file(String path) {
            assertTrue(path.startsWith(assets), path + " is not in the assets folder");
            return path.substring(assets.length());
        }

        @Override
        public void load(String path) {
            loads.add(file(path));
        }

        @Override
        public int playEffect(String path, boolean loop) {
            String f = file(path);
            assertTrue(loads.contains(f), f + " played before it was loaded");
            int id = nextId++;
            calls.add("effect-play " + f + " loop=" + loop + " id=" + id);
            return id;
        }

        @Override
        public void stopEffect(int id) {
            calls.add("effect-stop id=" + id);
        }

        @Override
        public void pauseAllEffects() {
            calls.add("effects-pause-all");
        }

        @Override
        public void resumeAllEffects() {
            calls.add("effects-resume-all");
        }

        @Override
        public void setEffectsVolume(float volume) {
            calls.add("effects-volume " + number(Float.toString(volume)));
        }

        @Override
        public void playMusic(String path, boolean loop) {
            calls.add("music-play " + file(path) + " loop=" + loop);
        }

        @Override
        public void pauseMusic() {
            calls.add("music-pause");
        }

        @Override
        public void resumeMusic() {
            calls.add("music-resume");
        }

        @Override
        public void stopMusic() {
            calls.add("music-stop");
        }
    }

    static String number(String text) {
        return new BigDecimal(text).stripTrailingZeros().toPlainString();
    }

    static String field(String line, String name) {
        Matcher m = Pattern.compile("\"" + name + "\":(\"([^\"]*)\"|[^,}]+)").matcher(line);
        if (!m.find()) return null;
        return m.group(2) != null ? m.group(2) : m.group(1);
    }

    /** The trace's sound events, written as SoundRecorder writes the calls. */
    static List<String> traceSounds(List<String> trace) {
        List<String> out = new ArrayList<>();
        for (String line : trace) {
            if (!"audio".equals(field(line, "ev"))) continue;
            String op = field(line, "op");
            StringBuilder s = new StringBuilder(op);
            if (field(line, "file") != null) s.append(' ').append(field(line, "file"));
            if (field(line, "loop") != null) s.append(" loop=").append(field(line, "loop"));
            if (field(line, "id") != null) s.append(" id=").append(field(line, "id"));
            if (field(line, "value") != null) s.append(' ').append(number(field(line, "value")));
            out.add(s.toString());
        }
        return out;
    }

    @Test
    void soundCallsReachTheAppsSoundInThePlayersOrder() throws Exception {
        // The main menu's siren and its volume, two buttons, a trip to the background, the
        // patient selection's buttons, and back.
        List<String> steps = List.of("wait 2", "tap moreGamesItem", "wait 0.5", "background",
                "wait 1", "foreground", "wait 0.5", "tap playItem", "wait 1.5",
                "tap patient1Button", "wait 0.5", "tap patient2Button", "wait 0.5", "back",
                "wait 1.5");
        SoundRecorder sound = new SoundRecorder(assets());
        GameRenderer.setSound(sound);
        launch(assets(), "");
        play(steps);
        List<String> expected = traceSounds(
                HeadlessPlayer.run(Files.createDirectories(work.resolve("player")), script(steps)));
        assertTrue(expected.size() > 15, String.join("\n", expected));
        assertEquals(expected, sound.calls);
        // Each effect's file was loaded once, before its first play.
        assertEquals(sound.loads.stream().distinct().toList(), sound.loads);
        // The game that ends stops what still sounds: the music and the looping siren.
        sound.calls.clear();
        GameRenderer.nativeShutdown();
        assertEquals(List.of("effect-stop id=8", "music-stop"), sound.calls);
    }

    // --- HTTP ---------------------------------------------------------------------------------

    @Test
    void thePromotionFeedAndPictureComeThroughTheAppsHttp() throws Exception {
        ByteArrayOutputStream png = new ByteArrayOutputStream();
        BufferedImage picture = new BufferedImage(40, 30, BufferedImage.TYPE_INT_RGB);
        for (int i = 0; i < 40 * 30; i++) picture.setRGB(i % 40, i / 40, i * 997);
        ImageIO.write(picture, "png", png);
        HttpServer server =
                HttpServer.create(new InetSocketAddress(InetAddress.getByName("127.0.0.1"), 0), 0);
        String origin = "http://127.0.0.1:" + server.getAddress().getPort();
        List<String> served = Collections.synchronizedList(new ArrayList<>());
        Map<String, byte[]> routes = Map.of(
                "/cpp.php", ("<xml><list><game><name>Kids Dentist</name><url>" + origin
                        + "/store/dentist</url><promotext>Brush with us!</promotext><image>"
                        + origin + "/promo.png</image></game></list></xml>").getBytes(UTF_8),
                "/promo.png", png.toByteArray());
        server.createContext("/", exchange -> answer(exchange, routes, served));
        server.start();
        try {
            List<String> asked = Collections.synchronizedList(new ArrayList<>());
            UrlConnectionHttp http = new UrlConnectionHttp();
            GameRenderer.setHttp((url, reply) -> {
                asked.add(url);
                http.get(url, reply);
            });
            launch(assets(), origin);
            // The app answers the device information; then the game asks for the feed.
            NativeBridge.nativeStoreString("UUID", "0F8FAD5B-D9CB-469F-A165-70867728950E");
            NativeBridge.nativeCallSelector("HelloWorldSelectors", "getInformationOfDevice", null);
            String saved = "";
            for (int i = 0; i < 600 && saved.isEmpty(); i++) {
                frames(1);
                Thread.sleep(10);
                saved = NativeBridge.nativeReadString("APPP_TO_SHOW_IMAGE_BUFFER");
            }
            assertTrue(saved.matches(".*/img\\d+\\.png"), "the picture was saved: '" + saved + "'");
            assertTrue(Files.size(Path.of(saved)) > 0);
            assertEquals("Kids Dentist", NativeBridge.nativeReadString("cp_app_name"));
            assertEquals(2, asked.size(), asked.toString());
            assertTrue(asked.get(0).startsWith(origin + "/cpp.php?"), asked.get(0));
            assertEquals(origin + "/promo.png", asked.get(1));
            assertEquals(List.of("/cpp.php", "/promo.png"), served);
            // Back from the background, the pop-up offers the app with its picture.
            GameRenderer.nativeOnPause();
            GameRenderer.nativeOnResume();
            frames(6 * 60 + 90);
            assertNotNull(GameRenderer.nativeDebugNodeCentre("okButton"), "the pop-up is open");
            assertNotNull(GameRenderer.nativeDebugNodeCentre("picture"));
        } finally {
            server.stop(0);
        }
    }

    /** Launches a game whose HTTP is `http` and runs frames until its feed was answered. */
    void fetchTheFeedWith(GameHttp http) throws Exception {
        GameRenderer.setHttp(http);
        launch(assets(), "http://127.0.0.1:9");
        NativeBridge.nativeCallSelector("HelloWorldSelectors", "getInformationOfDevice", null);
        for (int i = 0; i < 300 && app.logCount("response code: ") == 0; i++) {
            frames(1);
            Thread.sleep(5);
        }
    }

    // Whatever the app's client lets through, the library keeps the native client's rules: no
    // body past 8 MB, no URL but http(s) handed over, one answer a request, and a client that
    // throws fails its request.
    @Test
    void theLibraryKeepsItsHttpRulesWhateverTheAppsClientDoes() throws Exception {
        fetchTheFeedWith((url, reply) -> reply.completed(200, new byte[8 * 1024 * 1024 + 1]));
        assertEquals(1, app.logCount("error buffer: response body exceeds 8 MB"),
                String.join("\n", app.logs));
        GameRenderer.nativeShutdown();

        List<String> asked = Collections.synchronizedList(new ArrayList<>());
        app.clear();
        fetchTheFeedWith((url, reply) -> {
            asked.add(url);
            reply.completed(200, ("<xml><list><game><name>Far Away</name>"
                    + "<url>http://127.0.0.1:9/s</url><promotext>p</promotext><image>ftp://127.0.0.1/promo.png</image></game>"
                    + "</list></xml>").getBytes(UTF_8));
            reply.completed(500, new byte[0]);  // a second answer is not taken
        });
        for (int i = 0; i < 300 && app.logCount("http: refused") == 0; i++) frames(1);
        assertEquals(1, asked.size(), asked.toString());
        assertEquals(1, app.logCount("response code: 200"), String.join("\n", app.logs));
        assertEquals(1, app.logCount("http: refused ftp://127.0.0.1/promo.png: only http and https"),
                String.join("\n", app.logs));
        GameRenderer.nativeShutdown();

        app.clear();
        fetchTheFeedWith((url, reply) -> {
            throw new IllegalStateException("no network today");
        });
        assertEquals(1, app.logCount("Java exception in GameHttp.get: "
                + "java.lang.IllegalStateException: no network today"));
        assertEquals(1,
                app.logCount("error buffer: the app's GameHttp.get did not take the request"));
    }

    static void answer(HttpExchange exchange, Map<String, byte[]> routes, List<String> served)
            throws IOException {
        String path = exchange.getRequestURI().getPath();
        byte[] body = routes.get(path);
        served.add(path);
        assertEquals("kids-doctor", exchange.getRequestHeaders().getFirst("User-Agent"));
        exchange.sendResponseHeaders(body == null ? 404 : 200, body == null ? -1 : body.length);
        try (OutputStream out = exchange.getResponseBody()) {
            if (body != null) out.write(body);
        }
    }

    // --- fonts --------------------------------------------------------------------------------

    /** The built assets in a folder of the test's own (links), with `fonts` as the font files. */
    Path assetsWith(String name, Map<String, byte[]> fonts) throws IOException {
        Path copy = Files.createDirectories(work.resolve(name));
        try (Stream<Path> files = Files.list(Path.of(assets()))) {
            for (Path file : (Iterable<Path>) files::iterator) {
                String f = file.getFileName().toString();
                if (!f.endsWith(".ttf")) {
                    Files.createSymbolicLink(copy.resolve(f), file.toAbsolutePath());
                }
            }
        }
        for (Map.Entry<String, byte[]> font : fonts.entrySet()) {
            Files.write(copy.resolve(font.getKey()), font.getValue());
        }
        return copy;
    }

    /** Dark pixels in a band across the gate's question: its words, where they are drawn. */
    static int questionInk() {
        frames(60);
        float[] at = viewPoint("gateQuestion");
        byte[] rgba = frame();
        int ink = 0;
        for (int y = (int) at[1] - 10; y <= (int) at[1] + 10; y++) {
            for (int x = (int) at[0] - 110; x <= (int) at[0] + 110; x++) {
                int i = (y * W + x) * 4;
                int luma = ((rgba[i] & 0xff) * 3 + (rgba[i + 1] & 0xff) * 6
                        + (rgba[i + 2] & 0xff)) / 10;
                if (luma < 110) ink++;
            }
        }
        return ink;
    }

    void openTheGate() {
        GameRenderer.nativeSetParentalGate(true);
        frames(120);  // the buttons have risen
        play(List.of("tap rateUsItem"));
        assertNotNull(GameRenderer.nativeDebugNodeCentre("gateBoard"), "the gate is open");
    }

    @Test
    void theGatesQuestionIsDrawnFromTheAssetsFontAlone() throws Exception {
        Path built = Path.of(assets());
        Map<String, byte[]> dejaVu = Map.of(
                "DejaVuSans.ttf", Files.readAllBytes(built.resolve("DejaVuSans.ttf")),
                "DejaVuSans-Bold.ttf", Files.readAllBytes(built.resolve("DejaVuSans-Bold.ttf")));
        // No font path of the machine's is compiled into the library: only the file names.
        String library = new String(Files.readAllBytes(Path.of(System.getProperty("kd.library"))),
                ISO_8859_1);
        for (String path : List.of("/usr/share/fonts", "fonts/truetype", "/DejaVuSans")) {
            assertFalse(library.contains(path), "the library holds " + path);
        }

        // An assets folder without either face is refused before any game starts.
        for (String missing : dejaVu.keySet()) {
            Map<String, byte[]> one = new HashMap<>(dejaVu);
            one.remove(missing);
            Path folder = assetsWith("without-" + missing, one);
            IllegalArgumentException thrown = assertThrows(IllegalArgumentException.class,
                    () -> GameRenderer.nativeConfigure(folder.toString(),
                            work.resolve("w").toString(), ""));
            assertTrue(thrown.getMessage().contains("has no readable " + missing),
                    thrown.getMessage());
            assertNull(GameRenderer.nativeDebugSceneName());
        }

        // The question, drawn with the copy's fonts ...
        launch(assetsWith("with-fonts", dejaVu).toString(), "");
        openTheGate();
        int drawn = questionInk();
        assertTrue(drawn > 150, "the question has " + drawn + " pixels of ink");
        GameRenderer.nativeShutdown();

        // ... and not drawn when the copy's font files hold no font: nothing else was read.
        byte[] notAFont = "not a font".getBytes(UTF_8);
        Path broken = assetsWith("broken-fonts",
                Map.of("DejaVuSans.ttf", notAFont, "DejaVuSans-Bold.ttf", notAFont));
        app.clear();
        launch(broken.toString(), "");
        openTheGate();
        int blank = questionInk();
        assertTrue(blank < drawn / 20, "the question still has " + blank + " pixels of ink");
        assertTrue(app.logCount("text: cannot open font " + broken + "/DejaVuSans") > 0,
                String.join("\n", app.logs));
    }
}
