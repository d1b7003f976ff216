package com.kidsdoctor.game;

import static java.nio.charset.StandardCharsets.UTF_8;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kidsdoctor.game.Recorder.Message;
import com.sun.net.httpserver.HttpServer;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.URI;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Drives libkidsdoctor.so as an app's Java side would: configure, the renderer's init, frames of
 * a fixed 1/60 s, touches in view pixels, the back key, pause and resume, and both directions of
 * the bridge. Each test starts a fresh game on a fresh writable folder and ends it.
 */
class GameRendererTest {
    // Half a 768 x 1024 tablet: every frame is drawn on the software rasteriser, and a quarter
    // of the pixels keeps the test quick on a small machine.
    static final int W = 384;
    static final int H = 512;
    static final String GROUP = "HelloWorldSelectors";
    static final String DEVICE_INFO = "getInformationOfDevice";
    static final String SPLASH = "Velkari - Splash";
    static final String PATIENTS = "Velkari - CharacterSelect";
    static final String HANDLER_LINE = "Called from native environment";

    @TempDir Path writable;
    Recorder app;
    HttpServer promo;
    final BlockingQueue<URI> promoRequests = new LinkedBlockingQueue<>();
    GameRenderer renderer;

    @BeforeEach
    void startApp() throws IOException {
        TestGl.current(W, H);  // the GL view's context, current on the GL thread
        app = new Recorder();
        NativeBridge.setListener(app);
        // The cross-promotion server: records what the game asks of it.
        promo = HttpServer.create(new InetSocketAddress(InetAddress.getByName("127.0.0.1"), 0), 0);
        promo.createContext("/", exchange -> {
            promoRequests.add(exchange.getRequestURI());
            byte[] body = "<xml><games></games></xml>".getBytes(UTF_8);
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(body);
            }
        });
        promo.start();
    }

    @AfterEach
    void endApp() {
        GameRenderer.nativeShutdown();
        GameRenderer.nativeSetParentalGate(false);  // the library keeps it for the process
        GameRenderer.nativeSetLanguage("en");  // so does the language
        NativeBridge.setListener(null);
        promo.stop(0);
        TestGl.release();
    }

    static String assets() {
        String dir = System.getProperty("kd.assets");
        assertNotNull(dir, "the test runs with -Dkd.assets=<built asset folder>");
        return dir;
    }

    void launch() {
        GameRenderer.nativeConfigure(assets(), writable.toString(),
                "http://127.0.0.1:" + promo.getAddress().getPort());
        renderer = new GameRenderer();
        renderer.nativeInit(W, H);
    }

    static void frames(int n) {
        for (int i = 0; i < n; i++) assertTrue(GameRenderer.nativeRender(), "the game ended");
    }

    static float[] sceneCentre(String node) {
        float[] c = GameRenderer.nativeDebugNodeCentre(node);
        assertNotNull(c, "no node " + node + " in the running scene");
        return c;
    }

    // The view counts from the top-left corner, y down; the scene from the bottom-left, y up.
    static float[] viewPoint(String node) {
        float[] c = sceneCentre(node);
        return new float[] {c[0], H - c[1]};
    }

    static void tap(int id, float x, float y) {
        GameRenderer.nativeTouchesBegin(id, x, y);
        frames(1);
        GameRenderer.nativeTouchesEnd(id, x, y);
        frames(1);
    }

    static Message msg(String name, Map<String, String> params) {
        return new Message(name, params, params == null ? null : HashMap.class);
    }

    static void onOtherThread(Runnable work) throws InterruptedException {
        Thread t = new Thread(work, "not-the-gl-thread");
        t.start();
        t.join();
    }

    @Test
    void launchReportsTheMainMenuAndAsksForDeviceInformation() {
        launch();
        assertEquals(List.of(msg("startFlurry", Map.of("screenName", SPLASH)), msg(DEVICE_INFO, null)),
                app.messages);
        assertEquals("HelloWorld", GameRenderer.nativeDebugSceneName());
        frames(2);
        assertTrue(GameRenderer.nativeDebugQuadsDrawn() > 0, "the main menu is drawn");
    }

    @Test
    void theAdvertIsAskedForAfterOneAndAHalfSecondsOfFrames() {
        launch();
        frames(89);
        assertEquals(List.of(), app.named("callChartBoast"));
        frames(1);
        assertEquals(List.of(msg("callChartBoast", null)), app.named("callChartBoast"));
    }

    @Test
    void aSecondInitChangesNothing() {
        launch();
        frames(10);
        app.clear();
        // A re-created surface, then a re-created renderer: neither relaunches nor re-lays out.
        renderer.nativeInit(320, 480);
        new GameRenderer().nativeInit(1080, 1920);
        frames(10);
        assertEquals(List.of(), app.messages);
        assertEquals("HelloWorld", GameRenderer.nativeDebugSceneName());
        assertArrayEquals(new float[] {W / 2f, H / 2f}, sceneCentre("background"), 0.01f);
    }

    @Test
    void theDeviceInformationRoundTrip() throws Exception {
        launch();
        assertEquals(List.of(msg(DEVICE_INFO, null)), app.named(DEVICE_INFO));
        // The app answers from a thread of its own: it writes the device keys, then calls the
        // selector back; the call waits for a frame.
        Map<String, String> device = Map.of("UUID", "0F8FAD5B-D9CB-469F-A165-70867728950E",
                "DEVICE_NAME", "Pixel «JVM» ✓", "VERSION_NAME", "17", "CURRENT_DATE",
                "2024/05/01", "PACKAGE_NAME", "com.kidsdoctor.game");
        onOtherThread(() -> {
            device.forEach(NativeBridge::nativeStoreString);
            NativeBridge.nativeCallSelector(GROUP, DEVICE_INFO, new HashMap<>(Map.of("device", "jvm")));
        });
        assertEquals(0, app.logCount(HANDLER_LINE));
        frames(2);
        assertEquals(1, app.logCount(HANDLER_LINE));
        URI request = promoRequests.poll(30, TimeUnit.SECONDS);
        assertNotNull(request, "the game asked the promotion server for its feed");
        assertEquals("/cpp.php", request.getPath());
        assertTrue(request.getRawQuery().contains("platform=Android"), request.toString());
        device.forEach((key, value) -> assertEquals(value, NativeBridge.nativeReadString(key), key));
        assertEquals("", NativeBridge.nativeReadString("noSuchKey"));
    }

    @Test
    void aTapOnPlayReachesThePatientSelection() {
        launch();
        frames(60);
        float[] play = viewPoint("playItem");
        // The same point left in scene coordinates lands on no button.
        tap(1, play[0], H - play[1]);
        assertEquals("HelloWorld", GameRenderer.nativeDebugSceneName());
        assertEquals(List.of(), app.named("finishFlurry"));

        app.clear();
        tap(7, play[0], play[1]);
        assertEquals(List.of(msg("finishFlurry", Map.of("screenName", SPLASH)),
                             msg("startFlurry", Map.of("screenName", PATIENTS))),
                app.messages.subList(0, 2));
        assertEquals("CharacterSelect", GameRenderer.nativeDebugSceneName());
    }

    @Test
    void pauseAndResumeReportTheBackgroundAndStopTheClock() {
        launch();
        frames(10);
        app.clear();
        GameRenderer.nativeOnResume();  // an activity's first onResume: not a return
        assertEquals(List.of(), app.messages);

        GameRenderer.nativeOnPause();
        GameRenderer.nativeOnPause();  // once in the background is enough
        assertEquals(List.of(msg("stopSessionIfapplicationInBackGround", Map.of())), app.messages);
        frames(200);  // no frame runs in the background: the advert's 1.5 s do not pass
        assertEquals(List.of(), app.named("callChartBoast"));

        GameRenderer.nativeOnResume();
        assertEquals(msg("removeNotificationBatch", Map.of()), app.messages.get(1));
        frames(79);
        assertEquals(List.of(), app.named("callChartBoast"));
        frames(1);
        assertEquals(1, app.named("callChartBoast").size());
    }

    @Test
    void aSelectorCallAfterItsTargetHasGoneIsDropped() {
        launch();
        frames(60);
        float[] play = viewPoint("playItem");
        tap(0, play[0], play[1]);
        assertEquals("CharacterSelect", GameRenderer.nativeDebugSceneName());

        // The main menu has stopped (its fade is under way) ...
        NativeBridge.nativeCallSelector(GROUP, DEVICE_INFO, null);
        frames(3);
        // ... and after the fade it is gone.
        frames(70);
        NativeBridge.nativeCallSelector(GROUP, DEVICE_INFO, null);
        frames(3);
        assertEquals(0, app.logCount(HANDLER_LINE));
        assertEquals(2, app.logs.stream()
                                .filter(l -> l.contains(DEVICE_INFO) && l.contains("dropped"))
                                .count(),
                String.join("\n", app.logs));
        assertTrue(promoRequests.isEmpty());
    }

    @Test
    void theBackKeyLeavesThePatientSelectionThenEndsTheGame() {
        launch();
        frames(60);
        float[] play = viewPoint("playItem");
        tap(0, play[0], play[1]);
        frames(70);
        app.clear();

        GameRenderer.nativeBackKey();
        frames(1);
        assertEquals(List.of(msg("finishFlurry", Map.of("screenName", PATIENTS)),
                             msg("startFlurry", Map.of("screenName", SPLASH))),
                app.messages.subList(0, 2));
        assertEquals("HelloWorld", GameRenderer.nativeDebugSceneName());

        frames(70);
        GameRenderer.nativeBackKey();
        assertFalse(GameRenderer.nativeRender(), "the back key on the main menu ends the game");
        assertFalse(GameRenderer.nativeRender());
    }

    @Test
    void anAppThatThrowsDoesNotStopTheGame() {
        app.throwOn = "startFlurry";
        launch();  // returns normally: the library caught the exception
        assertEquals(List.of("startFlurry", DEVICE_INFO), app.names());
        assertEquals(1, app.logCount("IllegalStateException: the app refuses startFlurry"));
        frames(90);
        assertEquals(1, app.named("callChartBoast").size());
    }

    @Test
    void theEngineCannotBeDrivenFromInsideAMessage() {
        launch();
        app.whileHandling = name -> {
            if (!name.equals("callChartBoast")) return;
            assertTrue(GameRenderer.nativeRender());  // refused: returns at once
            GameRenderer.nativeOnPause();
            GameRenderer.nativeShutdown();
        };
        frames(90);
        assertEquals(List.of("startFlurry", DEVICE_INFO, "callChartBoast"), app.names());
        assertEquals(3, app.logCount("from inside one of the game's callbacks"));
        // The game goes on: a frame runs and a pause now is taken.
        app.whileHandling = null;
        frames(1);
        GameRenderer.nativeOnPause();
        assertEquals("stopSessionIfapplicationInBackGround", app.names().get(3));
    }

    @Test
    void stringsCrossTheBridgeIntactBothWays() {
        launch();
        app.clear();
        HashMap<String, String> params = new HashMap<>();
        params.put("ключ", "värde 😀");
        params.put("", "");
        params.put("nul", "a\u0000b");
        NativeBridge.nativeDebugSend("naïve ✓ 😀", params);
        NativeBridge.nativeDebugSend("none", null);
        NativeBridge.nativeDebugSend("empty", new HashMap<>());
        NativeBridge.nativeDebugSend("half a pair \uD83D.", null);
        @SuppressWarnings({"unchecked", "rawtypes"})
        HashMap<String, String> mixed = (HashMap) new HashMap<Object, Object>(Map.of("n", 1, "ok", "yes"));
        NativeBridge.nativeDebugSend("mixed", mixed);

        assertEquals(List.of(msg("naïve ✓ 😀", params), msg("none", null), msg("empty", Map.of()),
                             msg("half a pair \uFFFD.", null), msg("mixed", Map.of("ok", "yes"))),
                app.messages);
        assertEquals(1, app.logCount("skipped"));
    }

    @Test
    void engineCallsOffTheGlThreadAreRefusedButInputIsTaken() throws Exception {
        launch();
        frames(60);
        app.clear();
        onOtherThread(() -> {
            GameRenderer.nativeOnPause();
            GameRenderer.nativeShutdown();
        });
        assertEquals(List.of(), app.messages);
        assertEquals(2, app.logCount("off the GL thread"));

        // The game is still there, and touches may come from any thread.
        float[] play = viewPoint("playItem");
        onOtherThread(() -> GameRenderer.nativeTouchesBegin(2, play[0], play[1]));
        frames(1);
        onOtherThread(() -> GameRenderer.nativeTouchesEnd(2, play[0], play[1]));
        frames(1);
        assertEquals("CharacterSelect", GameRenderer.nativeDebugSceneName());
    }

    @Test
    void configureChecksItsFoldersAndHappensOnce() throws IOException {
        Path aFile = Files.writeString(writable.resolve("not-a-folder"), "x");
        String w = writable.toString();
        record Bad(String what, String assets, String writable, String message) {}
        List<Bad> cases = List.of(
                new Bad("no assets folder", null, w, "the assets folder must be given"),
                new Bad("an empty assets folder", "", w, "the assets folder must be given"),
                new Bad("no writable folder", assets(), null, "the writable folder must be given"),
                new Bad("an empty writable folder", assets(), "", "the writable folder must be given"),
                new Bad("a missing assets folder", writable.resolve("missing").toString(), w,
                        "does not exist"),
                new Bad("a file for the assets", aFile.toString(), w, "is not a folder"),
                new Bad("a file for the writable folder", assets(), aFile.toString(), "is not a folder"),
                new Bad("a writable folder under a file", assets(), aFile.resolve("sub").toString(),
                        "cannot be made"),
                new Bad("a NUL that would cut the path short", assets() + "\u0000/elsewhere", w,
                        "NUL character"),
                new Bad("half a surrogate pair", assets() + "\uD800", w, "does not exist"));
        for (Bad bad : cases) {
            IllegalArgumentException thrown = assertThrows(IllegalArgumentException.class,
                    () -> GameRenderer.nativeConfigure(bad.assets(), bad.writable(), ""), bad.what());
            assertTrue(thrown.getMessage().startsWith("nativeConfigure: "), thrown.getMessage());
            assertTrue(thrown.getMessage().contains(bad.message()), bad.what() + ": " + thrown.getMessage());
            assertEquals(null, GameRenderer.nativeDebugSceneName(), bad.what());
        }
        launch();
        app.clear();
        // Once a game runs a second call is ignored, but strings that name no folder still throw.
        assertThrows(IllegalArgumentException.class,
                () -> GameRenderer.nativeConfigure(assets(), null, ""));
        GameRenderer.nativeConfigure(assets(), writable.resolve("other").toString(), "");
        frames(90);
        assertEquals(List.of("callChartBoast"), app.names());
        assertEquals(1, app.logCount("nativeConfigure again"));
    }

    @Test
    void unusableSurfacesAreRefusedAndTheFirstUsableOneLaunches() {
        GameRenderer.nativeConfigure(assets(), writable.toString(), "");
        renderer = new GameRenderer();
        int[][] refused = {{0, 0}, {-5, 10}, {10, -5}, {W, 0},
                           {Integer.MAX_VALUE, Integer.MAX_VALUE}, {16385, H}, {W, 16385},
                           {Integer.MIN_VALUE, H}};
        for (int[] size : refused) {
            renderer.nativeInit(size[0], size[1]);
            // The game waits: nothing runs, nothing is drawn, and it has not ended.
            assertTrue(GameRenderer.nativeRender(), size[0] + "x" + size[1]);
            assertEquals(null, GameRenderer.nativeDebugSceneName(), size[0] + "x" + size[1]);
            assertEquals(0, GameRenderer.nativeDebugQuadsDrawn());
        }
        assertEquals(List.of(), app.messages);
        assertEquals(refused.length, app.logCount("surface is refused"), String.join("\n", app.logs));
        assertEquals(1, app.logCount("nativeInit: a 2147483647x2147483647 surface is refused"));

        renderer.nativeInit(W, H);
        assertEquals(List.of("startFlurry", DEVICE_INFO), app.names());
        assertEquals("HelloWorld", GameRenderer.nativeDebugSceneName());
        frames(2);
        assertTrue(GameRenderer.nativeDebugQuadsDrawn() > 0, "the main menu is drawn");
        assertArrayEquals(new float[] {W / 2f, H / 2f}, sceneCentre("background"), 0.01f);
        // Launched: later surfaces, usable or not, change nothing.
        app.clear();
        renderer.nativeInit(0, 0);
        renderer.nativeInit(2 * W, 2 * H);
        frames(2);
        assertEquals(List.of(), app.messages);
        assertEquals(0, app.logCount("surface is refused"));
        assertArrayEquals(new float[] {W / 2f, H / 2f}, sceneCentre("background"), 0.01f);
    }

    @Test
    void aTouchFloodFromManyThreadsLeavesTheGameAlive() throws Exception {
        launch();
        frames(60);
        app.clear();
        // Fingers that press the background, far from the buttons, and pour moves (and points
        // that are no numbers or far off the screen) in from threads of their own while the GL
        // thread renders.
        int fingers = 6;
        AtomicBoolean stop = new AtomicBoolean();
        List<Thread> threads = new java.util.ArrayList<>();
        for (int f = 0; f < fingers; f++) {
            int id = 10 + f;
            Thread t = new Thread(() -> {
                float x = 4 + id, y = 4;
                for (int i = 0; !stop.get() || i < 1000; i++) {
                    if (i % 500 == 0) GameRenderer.nativeTouchesBegin(id, x, y);
                    GameRenderer.nativeTouchesMove(id, x + (i % 7), y + (i % 5));
                    if (i % 97 == 0) GameRenderer.nativeTouchesMove(id, Float.NaN, y);
                    if (i % 89 == 0) GameRenderer.nativeTouchesMove(id, Float.MAX_VALUE, -Float.MAX_VALUE);
                    if (i % 500 == 499) GameRenderer.nativeTouchesEnd(id, x, y);
                }
                GameRenderer.nativeTouchesEnd(id, x, y);
            }, "flood-" + f);
            threads.add(t);
            t.start();
        }
        frames(120);
        stop.set(true);
        for (Thread t : threads) t.join();
        frames(2);
        assertEquals("HelloWorld", GameRenderer.nativeDebugSceneName());
        assertTrue(app.logCount("touch points refused (not a number)") >= 1, String.join("\n", app.logs));
        // No finger was left pressing: a tap on play still works.
        float[] play = viewPoint("playItem");
        tap(0, play[0], play[1]);
        assertEquals("CharacterSelect", GameRenderer.nativeDebugSceneName());
    }

    @Test
    void stringsFromJavaAreWellFormedInsideTheGame() {
        launch();
        // Unpaired surrogates in what Java writes are replaced before the game stores them.
        NativeBridge.nativeStoreString("key \uD800", "value \uDC00 and \uD83D\uDE00 \uDBFF");
        assertEquals("value \uFFFD and \uD83D\uDE00 \uFFFD", NativeBridge.nativeReadString("key \uFFFD"));
        app.clear();
        HashMap<String, String> params = new HashMap<>();
        params.put("\uDC00k", "v\uD800");
        NativeBridge.nativeDebugSend("m\uDBFF", params);
        assertEquals(List.of(msg("m\uFFFD", Map.of("\uFFFDk", "v\uFFFD"))), app.messages);
    }

    // The grown-ups' gate: switched on before the game exists (from another thread), rate us
    // opens it over the main menu and sends nothing; its close cross closes it (a log line);
    // switched off while the game runs, the next tap goes straight out; on again, it asks again.
    @Test
    void theParentalGateIsSwitchedBeforeOrAfterInit() throws InterruptedException {
        onOtherThread(() -> GameRenderer.nativeSetParentalGate(true));
        launch();
        frames(120);  // the buttons have risen
        app.clear();
        float[] rateUs = viewPoint("rateUsItem");
        tap(1, rateUs[0], rateUs[1]);
        assertNotNull(GameRenderer.nativeDebugNodeCentre("gateBoard"), "the gate is open");
        for (int d = 0; d <= 9; d++) assertNotNull(GameRenderer.nativeDebugNodeCentre("gateKey" + d));
        assertEquals(List.of(), app.named("showRatingAlert"));
        float[] close = viewPoint("gateCloseButton");
        tap(1, close[0], close[1]);
        assertEquals(null, GameRenderer.nativeDebugNodeCentre("gateBoard"));
        assertEquals(1, app.logCount("parental gate: closed"));
        assertEquals(List.of(), app.named("showRatingAlert"));

        GameRenderer.nativeSetParentalGate(false);
        tap(1, rateUs[0], rateUs[1]);
        assertEquals(null, GameRenderer.nativeDebugNodeCentre("gateBoard"));
        assertEquals(List.of(msg("showRatingAlert", null)), app.named("showRatingAlert"));

        GameRenderer.nativeSetParentalGate(true);
        float[] policy = viewPoint("privacyPolicyItem");
        tap(1, policy[0], policy[1]);
        assertNotNull(GameRenderer.nativeDebugNodeCentre("gateBoard"));
        assertEquals(List.of(), app.named("calPrivatePolicy"));
        // The back key closes the gate and never reaches the menu (where it would end the game).
        GameRenderer.nativeBackKey();
        frames(1);
        assertEquals(null, GameRenderer.nativeDebugNodeCentre("gateBoard"));
        assertEquals("HelloWorld", GameRenderer.nativeDebugSceneName());
    }

    // The language: asked for before the game exists (from another thread), the first screen
    // speaks it; asked again while the game runs (from another thread), the screen shown keeps
    // its words and the next one built speaks the new language; a tag of no table falls back
    // with one log line, and a new game starts in the language asked last.
    @Test
    void theLanguageIsSwitchedBeforeAndAfterInit() throws InterruptedException {
        onOtherThread(() -> GameRenderer.nativeSetLanguage("de-DE"));
        launch();
        assertEquals("de", GameRenderer.nativeDebugSceneLanguage());
        frames(60);

        onOtherThread(() -> GameRenderer.nativeSetLanguage("pt-PT"));
        frames(1);
        assertEquals(1, app.logCount("language: no words for \"pt-PT\"; \"pt-BR\" is used"),
                String.join("\n", app.logs));
        assertEquals("de", GameRenderer.nativeDebugSceneLanguage());
        float[] play = viewPoint("playItem");
        tap(0, play[0], play[1]);
        assertEquals("CharacterSelect", GameRenderer.nativeDebugSceneName());
        assertEquals("pt-BR", GameRenderer.nativeDebugSceneLanguage());

        GameRenderer.nativeSetLanguage(null);
        assertEquals(1, app.logCount("language: no language given; \"en\" is used"));
        GameRenderer.nativeSetLanguage("ru_RU");
        GameRenderer.nativeShutdown();
        app.clear();
        launch();
        assertEquals("ru", GameRenderer.nativeDebugSceneLanguage());
        assertEquals(0, app.logCount("language:"), String.join("\n", app.logs));
    }

    // A touch the system took away is no tap on the gate: a cancel (ACTION_CANCEL), an end at a
    // point that is no number, and the oldest finger pushed out by the 33rd, each on every key
    // and on the close cross. Were any a tap, a wrong key would fail the gate (0 and 1 never
    // start the answer) and the cross would close it; the gate stays open with nothing logged,
    // and a real tap on the cross still closes it.
    @Test
    void aTouchTheSystemTookAwayNeverAnswersNorClosesTheParentalGate() {
        GameRenderer.nativeSetParentalGate(true);
        launch();
        frames(120);
        float[] rateUs = viewPoint("rateUsItem");
        tap(1, rateUs[0], rateUs[1]);
        assertNotNull(GameRenderer.nativeDebugNodeCentre("gateBoard"), "the gate is open");
        app.clear();
        List<String> targets = new java.util.ArrayList<>();
        for (int d = 0; d <= 9; d++) targets.add("gateKey" + d);
        targets.add("gateCloseButton");
        Map<String, Runnable> takenAway = new java.util.LinkedHashMap<>();
        takenAway.put("cancelled", () -> GameRenderer.nativeTouchesCancel(1));
        takenAway.put("ended at NaN", () -> GameRenderer.nativeTouchesEnd(1, Float.NaN, 10));
        takenAway.put("pushed out by the 33rd finger", () -> {
            for (int f = 2; f <= 33; f++) GameRenderer.nativeTouchesBegin(f, 2, 2);
            frames(1);
            for (int f = 2; f <= 33; f++) GameRenderer.nativeTouchesEnd(f, 2, 2);
        });
        for (Map.Entry<String, Runnable> way : takenAway.entrySet()) {
            for (String target : targets) {
                float[] p = viewPoint(target);
                GameRenderer.nativeTouchesBegin(1, p[0], p[1]);
                frames(1);
                way.getValue().run();
                frames(1);
                String what = target + " " + way.getKey();
                assertNotNull(GameRenderer.nativeDebugNodeCentre("gateBoard"), what);
                assertEquals(0, app.logCount("parental gate:"), what + ": " + String.join("\n", app.logs));
            }
        }
        assertTrue(app.logCount("oldest touches cancelled") >= 1);
        assertEquals(List.of(), app.named("showRatingAlert"));
        float[] close = viewPoint("gateCloseButton");
        tap(1, close[0], close[1]);
        assertEquals(null, GameRenderer.nativeDebugNodeCentre("gateBoard"));
        assertEquals(1, app.logCount("parental gate: closed"));
    }

    @Test
    void nativesBeforeConfigureDoNothingHarmful() {
        assertTrue(GameRenderer.nativeRender());
        GameRenderer.nativeTouchesBegin(0, 10, 10);
        GameRenderer.nativeBackKey();
        GameRenderer.nativeOnPause();
        GameRenderer.nativeOnResume();
        NativeBridge.nativeCallSelector(GROUP, DEVICE_INFO, null);
        NativeBridge.nativeStoreString("DEVICE_NAME", "early");
        assertEquals(null, NativeBridge.nativeReadString("DEVICE_NAME"));
        new GameRenderer().nativeInit(W, H);  // no engine: the game's init refuses
        assertEquals(null, GameRenderer.nativeDebugSceneName());
        launch();  // a game started afterwards starts cleanly
        assertEquals(List.of("startFlurry", DEVICE_INFO), app.names());
        assertEquals("", NativeBridge.nativeReadString("DEVICE_NAME"));
    }

    @Test
    void nativesAfterShutdownDoNothingHarmfulAndAGameMayStartAgain() {
        launch();
        frames(10);
        GameRenderer.nativeShutdown();
        GameRenderer.nativeShutdown();  // twice: nothing left to end
        assertTrue(GameRenderer.nativeRender());
        GameRenderer.nativeTouchesBegin(0, 10, 10);
        GameRenderer.nativeTouchesMove(0, 12, 12);
        GameRenderer.nativeTouchesEnd(0, 12, 12);
        GameRenderer.nativeTouchesCancel(0);
        GameRenderer.nativeBackKey();
        GameRenderer.nativeOnPause();
        GameRenderer.nativeOnResume();
        NativeBridge.nativeCallSelector(GROUP, DEVICE_INFO, null);
        NativeBridge.nativeStoreString("DEVICE_NAME", "late");
        NativeBridge.nativeDebugSend("late", null);
        assertEquals(null, NativeBridge.nativeReadString("DEVICE_NAME"));
        renderer.nativeInit(W, H);
        assertEquals(null, GameRenderer.nativeDebugSceneName());
        assertEquals(null, GameRenderer.nativeDebugNodeCentre("background"));
        app.clear();
        launch();  // the same folders: the store kept what the first game wrote
        assertEquals(List.of("startFlurry", DEVICE_INFO), app.names());
        assertEquals("", NativeBridge.nativeReadString("DEVICE_NAME"));
        frames(1);
    }

    @Test
    void nullArgumentsAreRefusedWithALogLine() {
        launch();
        app.clear();
        NativeBridge.nativeCallSelector(null, DEVICE_INFO, null);
        NativeBridge.nativeCallSelector(GROUP, null, new HashMap<>());
        NativeBridge.nativeStoreString(null, "v");
        NativeBridge.nativeStoreString("k", null);
        assertEquals(null, NativeBridge.nativeReadString(null));
        NativeBridge.nativeDebugSend(null, new HashMap<>());
        assertEquals(null, GameRenderer.nativeDebugNodeCentre(null));
        frames(2);
        assertEquals(List.of(), app.messages);
        assertEquals(0, app.logCount(HANDLER_LINE));
        assertEquals("", NativeBridge.nativeReadString("k"));
        assertEquals(2, app.logCount("nativeCallSelector without a group or a name"));
        assertEquals(2, app.logCount("nativeStoreString without a key or a value"));
        assertEquals(1, app.logCount("nativeReadString without a key"));
        assertEquals(1, app.logCount("nativeDebugSend ignored"));
        // A selector call with a null map is a call with no data; the game still answers it.
        NativeBridge.nativeCallSelector(GROUP, DEVICE_INFO, null);
        frames(2);
        assertEquals(1, app.logCount(HANDLER_LINE));
    }

    @Test
    void everyNativeIsExportedAndNothingElse() throws Exception {
        Set<String> declared = new TreeSet<>();
        for (Class<?> c : List.of(GameRenderer.class, NativeBridge.class, HttpReply.class)) {
            for (Method m : c.getDeclaredMethods()) {
                if (!Modifier.isNative(m.getModifiers())) continue;
                // JNI would escape an underscore as "_1"; our names have none.
                assertFalse(m.getName().contains("_"), m.getName());
                declared.add("Java_" + c.getName().replace('.', '_') + "_" + m.getName());
            }
        }
        Set<String> javaExports = new TreeSet<>();
        Set<String> otherFunctions = new TreeSet<>();
        String library = System.getProperty("kd.library");
        String nm = System.getProperty("kd.nm", "nm");
        assertNotNull(library, "the test runs with -Dkd.library=<path of libkidsdoctor.so>");
        Process p = new ProcessBuilder(nm, "-D", "--defined-only", "--format=posix", library)
                            .redirectErrorStream(true)
                            .start();
        try (BufferedReader out = new BufferedReader(new InputStreamReader(p.getInputStream(), UTF_8))) {
            for (String line; (line = out.readLine()) != null;) {
                String[] f = line.trim().split("\\s+");
                if (f.length < 2) continue;
                if (f[0].startsWith("Java_")) {
                    javaExports.add(f[0]);
                } else if (f[1].equalsIgnoreCase("T") || f[1].equalsIgnoreCase("W")) {
                    otherFunctions.add(f[0]);
                }
            }
        }
        assertEquals(0, p.waitFor(), "nm failed");
        assertEquals(declared, javaExports);
        assertEquals(Set.of("JNI_OnLoad"), otherFunctions);
    }
}
