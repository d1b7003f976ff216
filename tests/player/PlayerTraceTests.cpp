// The headless player end to end: the full trace of a short script, the loop stopping while in
// the background, the store in --data, screenshots, and repeatable runs of the real game.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/backends/png/PngCodec.h"
#include "tests/player/PlayerRun.h"

namespace {

using engine::Json;
namespace fs = std::filesystem;

using playertest::kFrame;

// Same keys in the same order, same values; numbers within 1e-9 (virtual times are sums of
// frame intervals).
void expectSame(const Json& actual, const Json& expected, const std::string& where) {
    if (expected.is_number()) {
        ASSERT_TRUE(actual.is_number()) << where << ": " << engine::jsonLine(actual);
        EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-9) << where;
    } else if (expected.is_object()) {
        ASSERT_TRUE(actual.is_object()) << where << ": " << engine::jsonLine(actual);
        ASSERT_EQ(actual.size(), expected.size())
            << where << ": " << engine::jsonLine(actual) << " vs " << engine::jsonLine(expected);
        for (auto a = actual.begin(), e = expected.begin(); e != expected.end(); ++a, ++e) {
            EXPECT_EQ(a.key(), e.key()) << where;
            expectSame(a.value(), e.value(), where + "." + e.key());
        }
    } else if (expected.is_array()) {
        ASSERT_TRUE(actual.is_array()) << where;
        ASSERT_EQ(actual.size(), expected.size()) << where;
        for (size_t i = 0; i < expected.size(); ++i) {
            expectSame(actual[i], expected[i], where + "[" + std::to_string(i) + "]");
        }
    } else {
        EXPECT_EQ(actual, expected)
            << where << ": " << engine::jsonLine(actual) << " vs " << engine::jsonLine(expected);
    }
}

Json event(double t, const char* ev, Json fields = Json::object()) {
    Json e = Json::object();
    e["t"] = t;
    e["ev"] = ev;
    for (const auto& [k, v] : fields.items())
        e[k] = v;
    return e;
}

Json obj() {
    return Json::object();
}

TEST(PlayerTrace, AShortScriptGivesExactlyThisTrace) {
    const char* script =
        "launch\n"
        "wait 0.5\n"
        "tap @playItem\n"  // the menu takes it
        "tap 100 900\n"    // the layer takes it: fireworks
        "wait 0.1\n"
        "state\n"
        "background\n"
        "wait 2\n"  // no frames, the time passes
        "foreground\n"
        "reply DemoSelectors demoReply\n"
        "wait 0.05\n"
        "state\n"
        "store deviceName string Test Phone \\#1  # a comment\n"
        "back\n"  // the demo ends the engine: the app closes
        "dump\n";
    playertest::Run run = playertest::runScript(playertest::demoBinary(), script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.badLines.empty());

    const double tapped = 32 * kFrame;     // down, a frame, up, a frame after 0.5 s
    const double waited = 40 * kFrame;     // the second tap and 0.1 s later
    const double back = waited + 2;        // background for 2 s
    const double replied = back + kFrame;  // delivered in the first frame after foreground
    const double stated = back + 3 * kFrame;
    const auto fields = [](int fireworks, int replies) {
        return Json{{"launches", 1}, {"plays", 1}, {"fireworks", fireworks}, {"replies", replies}};
    };
    std::vector<Json> expected = {
        event(0, "loop", Json{{"op", "interval"}, {"value", kFrame}}),
        event(0, "audio",
              Json{{"op", "music-play"}, {"file", "backgroundSound.mp3"}, {"loop", true}}),
        event(0, "store",
              Json{{"op", "set"}, {"key", "demoLaunches"}, {"type", "int"}, {"value", 1}}),
        event(0, "store", Json{{"op", "flush"}}),
        event(0, "selector",
              Json{{"op", "register"}, {"group", "DemoSelectors"}, {"name", "demoReply"}}),
        event(0, "scene", Json{{"op", "run"}, {"to", "DemoLayer"}}),
        event(0, "scene", Json{{"op", "entered"}, {"to", "DemoLayer"}}),
        event(tapped, "audio",
              Json{{"op", "effect-play"}, {"file", "btntap.mp3"}, {"loop", false}, {"id", 1}}),
        event(tapped, "bridge", Json{{"msg", "demoPlay"}, {"params", Json{{"plays", "1"}}}}),
        event(waited, "state",
              Json{{"layer", "DemoLayer"}, {"language", "en"}, {"fields", fields(1, 0)}}),
        event(waited, "loop", Json{{"op", "stop"}}),
        event(waited, "audio", Json{{"op", "music-pause"}}),
        event(waited, "audio", Json{{"op", "effects-pause-all"}}),
        event(waited, "bridge", Json{{"msg", "demoBackground"}, {"params", obj()}}),
        event(back, "bridge", Json{{"msg", "demoForeground"}, {"params", obj()}}),
        event(back, "loop", Json{{"op", "start"}}),
        event(back, "audio", Json{{"op", "music-resume"}}),
        event(back, "audio", Json{{"op", "effects-resume-all"}}),
        event(replied, "selector",
              Json{{"op", "call"}, {"group", "DemoSelectors"}, {"name", "demoReply"}}),
        event(stated, "state",
              Json{{"layer", "DemoLayer"}, {"language", "en"}, {"fields", fields(1, 1)}}),
        event(stated, "store",
              Json{{"op", "set"},
                   {"key", "deviceName"},
                   {"type", "string"},
                   {"value", "Test Phone #1"}}),
        event(stated + kFrame, "log", Json{{"text", "demo: back key, closing"}}),
        event(stated + kFrame, "exit"),
    };
    ASSERT_EQ(run.trace.size(), expected.size()) << [&] {
        std::string all;
        for (const Json& e : run.trace)
            all += engine::jsonLine(e) + "\n";
        return all;
    }();
    for (size_t i = 0; i < expected.size(); ++i) {
        expectSame(run.trace[i], expected[i], "line " + std::to_string(i + 1));
    }
}

// A reply nobody registered is dropped in the next frame, traced and logged; the script's
// last reply, with no frame after it, never arrives.
TEST(PlayerTrace, AReplyToNoSelectorIsDroppedInTheNextFrame) {
    playertest::Run run = playertest::runScript(
        playertest::demoBinary(),
        "launch\nreply DemoSelectors noSuchReply\nwait 0.01\nreply DemoSelectors demoReply\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Json> calls;
    for (const Json& e : run.events("selector")) {
        if (e["op"].get<std::string>() != "register") calls.push_back(e);
    }
    ASSERT_EQ(calls.size(), 1u);
    expectSame(calls[0],
               event(kFrame, "selector",
                     Json{{"op", "dropped"}, {"group", "DemoSelectors"}, {"name", "noSuchReply"}}),
               "dropped");
    bool logged = false;
    for (const Json& e : run.events("log"))
        logged = logged || e["text"].get<std::string>().find("noSuchReply") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Finds the node of that name in a dump tree.
const Json* findNode(const Json& node, const std::string& name) {
    if (node["name"].get<std::string>() == name) return &node;
    for (const Json& child : node["children"]) {
        if (const Json* found = findNode(child, name)) return found;
    }
    return nullptr;
}

TEST(PlayerTrace, DumpHasTheSceneTreeWithEveryField) {
    playertest::Run run =
        playertest::runScript(playertest::demoBinary(), "size 600 800\nlaunch\nwait 2\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto dumps = run.events("dump");
    ASSERT_EQ(dumps.size(), 1u);
    const Json& dump = dumps[0];
    EXPECT_EQ(dump["scene"].get<std::string>(), "DemoLayer");
    const Json& root = dump["nodes"];
    EXPECT_EQ(root["type"].get<std::string>(), "Scene");
    const std::vector<std::string> keys = {"name", "type", "image", "x",   "y",       "wx",
                                           "wy",   "sx",   "sy",    "rot", "visible", "opacity",
                                           "z",    "tag",  "w",     "h",   "children"};
    ASSERT_EQ(root.size(), keys.size());
    size_t i = 0;
    for (const auto& [key, value] : root.items())
        EXPECT_EQ(key, keys[i++]);
    EXPECT_EQ(root["w"].get<double>(), 600);
    EXPECT_EQ(root["h"].get<double>(), 800);
    const Json* item = findNode(root, "playItem");
    ASSERT_TRUE(item);
    EXPECT_EQ((*item)["type"].get<std::string>(), "MenuItem");
    EXPECT_EQ((*item)["image"].get<std::string>(), "play_button.png");
    EXPECT_NEAR((*item)["wx"].get<double>(), 300, 1e-3);
    EXPECT_NEAR((*item)["wy"].get<double>(), 160, 1e-3);
    const Json* logo = findNode(root, "logo");
    ASSERT_TRUE(logo);
    // The logo has landed by now (its drop takes 1 s).
    EXPECT_NEAR((*logo)["y"].get<double>(), 800 * 0.78, 0.5);
}

TEST(PlayerTrace, TheTraceGoesToStdoutWhenNoFileIsNamed) {
    playertest::RunOptions options;
    options.traceToStdout = true;
    playertest::Run run =
        playertest::runScript(playertest::demoBinary(), "launch\nwait 0.1\nstate\nback\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.badLines.empty()) << run.badLines.front();
    EXPECT_EQ(run.events("state").size(), 1u);
    EXPECT_EQ(run.events("log").size(), 1u);
    // Log lines are trace events only; stderr stays quiet without --verbose.
    EXPECT_EQ(run.err, "");

    options.extraArgs = {"--verbose"};
    playertest::Run verbose =
        playertest::runScript(playertest::demoBinary(), "launch\nback\n", options);
    EXPECT_NE(verbose.err.find("demo: back key, closing"), std::string::npos) << verbose.err;
}

// The script's clock adds up its waits exactly; frames follow it to the nearest frame. Times
// print the same whichever way they were reached (frames run, or passed while stopped).
TEST(PlayerTrace, ShortWaitsAddUpLikeOneLongOne) {
    std::string script = "launch\n";
    for (int i = 0; i < 10; ++i)
        script += "wait 0.01\n";             // 0.1 s: 6 frames, not 10
    script += "state\nwait 0.025\nstate\n";  // 1.5 frames: a tie rounds up
    script += "background\nwait 1\ntap 5 5\nforeground\nwait 0.5\nstate\n";
    playertest::Run run = playertest::runScript(playertest::demoBinary(), script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto states = run.events("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(engine::jsonLine(states[0]["t"]), engine::jsonLine(Json(6 * kFrame)));
    EXPECT_EQ(engine::jsonLine(states[1]["t"]), engine::jsonLine(Json(8 * kFrame)));
    // While stopped the time catches up with the clock (0.125 s, not the 8 frames' 0.133),
    // then the tap's two frames and 0.5 s of frames follow.
    EXPECT_NEAR(states[2]["t"].get<double>(), 0.125 + 1 + 2 * kFrame + 0.5, 1e-9);
    EXPECT_EQ(states[2]["fields"]["fireworks"].get<double>(), 1);  // the tap waited, then arrived
}

TEST(PlayerTrace, WaitRoundsToWholeFramesAndTimePassesWhileInTheBackground) {
    const char* script =
        "launch\n"
        "wait 0.1\n"    // 6 frames
        "wait 0.024\n"  // 1.44 frames: 1
        "wait 0.026\n"  // 1.56 frames: 2
        "state\n"
        "background\n"
        "tap 100 900\n"  // two frames of time, no frame runs: the touch waits
        "wait 3.3\n"
        "state\n"
        "foreground\n"
        "wait 0\n"
        "state\n"
        "wait 0.02\n"  // the queued touch arrives in this frame
        "state\n";
    playertest::Run run = playertest::runScript(playertest::demoBinary(), script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto states = run.events("state");
    ASSERT_EQ(states.size(), 4u);
    const double before = 9 * kFrame;
    EXPECT_NEAR(states[0]["t"].get<double>(), before, 1e-9);
    EXPECT_NEAR(states[1]["t"].get<double>(), before + 2 * kFrame + 3.3, 1e-9);
    EXPECT_EQ(states[1]["fields"]["fireworks"].get<double>(), 0);
    EXPECT_NEAR(states[2]["t"].get<double>(), states[1]["t"].get<double>(), 1e-9);
    EXPECT_EQ(states[3]["fields"]["fireworks"].get<double>(), 1);
    EXPECT_NEAR(states[3]["t"].get<double>(), states[2]["t"].get<double>() + kFrame, 1e-9);
    auto loops = run.events("loop");
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_EQ(loops[1]["op"].get<std::string>(), "stop");
    EXPECT_EQ(loops[2]["op"].get<std::string>(), "start");
}

int launchesIn(const playertest::Run& run) {
    auto states = run.events("state");
    return states.empty() ? -1
                          : static_cast<int>(states.back()["fields"]["launches"].get<double>());
}

TEST(PlayerData, TheStoreLivesInTheDataFolderAndScriptWritesReachIt) {
    const fs::path data = playertest::freshFolder("data");
    playertest::RunOptions options;
    options.data = data;
    const char* script = "launch\nstate\n";
    EXPECT_EQ(launchesIn(playertest::runScript(playertest::demoBinary(), script, options)), 1);
    EXPECT_EQ(launchesIn(playertest::runScript(playertest::demoBinary(), script, options)), 2);
    // The Java side's write before launch lands in the store the game reads.
    playertest::Run written = playertest::runScript(
        playertest::demoBinary(), "store demoLaunches int 41\nlaunch\nstate\n", options);
    EXPECT_EQ(launchesIn(written), 42);
    auto stores = written.events("store");
    ASSERT_FALSE(stores.empty());
    expectSame(stores[0],
               event(0, "store",
                     Json{{"op", "set"}, {"key", "demoLaunches"}, {"type", "int"}, {"value", 41}}),
               "store");

    // Without --data every run starts from an empty store.
    options.passData = false;
    EXPECT_EQ(launchesIn(playertest::runScript(playertest::demoBinary(), script, options)), 1);
    EXPECT_EQ(launchesIn(playertest::runScript(playertest::demoBinary(), script, options)), 1);
    fs::remove_all(data);
}

struct Decoded {
    int width = 0, height = 0;
    size_t colours = 0;
};

Decoded decode(const fs::path& file) {
    engine::PngCodec codec;
    auto image = codec.load(file.string());
    Decoded d;
    if (!image) return d;
    d.width = image->width;
    d.height = image->height;
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image->rgba.size(); i += 4) {
        colours.insert(image->rgba[i] | image->rgba[i + 1] << 8 | image->rgba[i + 2] << 16);
    }
    d.colours = colours.size();
    return d;
}

std::string bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PlayerShots, ShotWritesAPngOfTheWindowSizeWithTheSceneDrawn) {
    const char* script =
        "size 240 320\nlaunch\nwait 1.2\nshot first\ntap 20 300\nwait 0.2\nshot burst\n";
    playertest::Run run = playertest::runScript(playertest::demoBinary(), script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* name : {"first.png", "burst.png"}) {
        const fs::path file = run.shots / name;
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(playertest::pngSize(file), std::make_pair(240, 320)) << name;
        Decoded d = decode(file);
        EXPECT_EQ(d.width, 240);
        // The pictures are there, not one flat colour.
        EXPECT_GT(d.colours, 100u) << name;
    }
    EXPECT_NE(bytes(run.shots / "first.png"), bytes(run.shots / "burst.png"));

    // Drawing every frame changes nothing of what is shown.
    playertest::RunOptions options;
    options.extraArgs = {"--draw-every-frame"};
    playertest::Run every = playertest::runScript(playertest::demoBinary(), script, options);
    ASSERT_EQ(every.exitCode, 0) << every.err;
    EXPECT_EQ(bytes(every.shots / "first.png"), bytes(run.shots / "first.png"));
}

// The real game: the same script and seed give the same trace, byte for byte, and `@name`
// reaches the game's named nodes.
TEST(PlayerGame, RunsOfTheGameRepeatExactly) {
    const char* script =
        "seed 3\n"
        "launch\n"
        "wait 2.5\n"
        "dump\n"
        "tap @playItem\n"
        "wait 1.5\n"
        "tap @patient2Button\n"
        "wait 0.5\n"
        "tap @playItem\n"
        "wait 2\n"
        "state\n";
    playertest::Run first = playertest::runScript(playertest::gameBinary(), script);
    playertest::Run second = playertest::runScript(playertest::gameBinary(), script);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ASSERT_FALSE(first.trace.empty());
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (size_t i = 0; i < first.trace.size(); ++i) {
        EXPECT_EQ(engine::jsonLine(first.trace[i]), engine::jsonLine(second.trace[i]))
            << "line " << i + 1;
    }
    auto dumps = first.events("dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["scene"].get<std::string>(), "HelloWorld");
    for (const char* name : {"background", "character", "eyesClosed", "logo", "playItem",
                             "moreGamesItem", "rateUsItem", "privacyPolicyItem"}) {
        EXPECT_TRUE(findNode(dumps[0]["nodes"], name)) << name;
    }
    auto states = first.events("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_NE(states[0]["layer"].get<std::string>().find("GamePlay"), std::string::npos)
        << engine::jsonLine(states[0]);
}

}  // namespace
