// The kids-doctor binary on a script, as a user would run it: from launch to a treatment room
// and home again, at three window sizes, with screenshots.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/player/PlayerRun.h"

#ifndef KD_GAME_SCRIPTS
// Runs the game binary on text scripts and judges it from outside, by its exit code, its JSON
// trace and the PNG files it saves. A script comes from a file through script(), with sized()
// adding the window size, or is written out in the test. runScript() plays it and returns the
// trace, from which events() picks one kind; summary() and tagsOf() reduce events and node dumps
// to plain values that can be compared. The exit code is asserted first, because the later checks
// mean little after a failed run.
#define KD_GAME_SCRIPTS ""
#endif

namespace {

// Reads the whole file into a string. A file that cannot be opened yields empty text and no error
// here.
std::string script(const std::string& name) {
    std::ifstream in(std::filesystem::path(KD_GAME_SCRIPTS) / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One line per trace event that the launch owes: what it wrote, played and sent, in order.
std::string summary(const engine::Json& e) {
    const std::string ev = e["ev"].get<std::string>();
    // Values are printed as JSON, so an empty string appears as a pair of quotes and a boolean as
    // true or false, which keeps text and other types apart in the expected list.
    if (ev == "store")
        return e["op"].get<std::string>() == "flush"
                   ? "store flush"
                   : "store " + e["key"].get<std::string>() + "=" + engine::jsonLine(e["value"]);
    if (ev == "audio") {
        // File and value are both optional: effect-play has a file and no value here,
        // effects-volume a value and no file.
        std::string s = "audio " + e["op"].get<std::string>();
        if (e.contains("file")) s += " " + e["file"].get<std::string>();
        if (e.contains("value")) s += " " + engine::jsonLine(e["value"]);
        return s;
    }
    if (ev == "bridge")
        return "bridge " + e["msg"].get<std::string>() + " " + engine::jsonLine(e["params"]);
    if (ev == "selector")
        return "selector " + e["op"].get<std::string>() + " " + e["name"].get<std::string>();
    if (ev == "scene")
        return "scene " + e["op"].get<std::string>() + " " + e["to"].get<std::string>();
    // An event without a value prints null in its place instead of failing.
    if (ev == "loop")
        return "loop " + e["op"].get<std::string>() + " " +
               engine::jsonLine(e.value("value", engine::Json()));
    // The empty result marks an event kind that the launch comparison leaves out.
    return "";
}

// The script with its window size first.
std::string sized(int w, int h) {
    return "size " + std::to_string(w) + " " + std::to_string(h) + "\n" +
           script("launch_to_room.kdscript");
}

TEST(EndToEnd, LaunchTraceFollowsTheLaunchSequenceInOrderAndOnTime) {
    playertest::Run run = playertest::runScript(playertest::gameBinary(), sized(768, 1024));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.badLines.empty());

    std::vector<std::string> atLaunch;
    for (const auto& e : run.trace) {
        // Launch work is stamped exactly 0, so the first later event ends the list. This relies on
        // the trace being in time order.
        if (e["t"].get<double>() != 0) break;
        const std::string s = summary(e);
        if (!s.empty()) atLaunch.push_back(s);
    }
    // The interval goes through jsonLine like the traced value, so both are formatted alike.
    // shouldDownloadXML is listed twice, true and then false, because each write is an event of
    // its own.
    const std::vector<std::string> want = {
        "loop interval " + engine::jsonLine(engine::Json(1.0 / 60.0)),
        "store shouldShowNotification=true",
        "store characerSelect=1",
        "audio music-play backgroundSound.mp3",
        "store sound=true",
        "store isFirst=true",
        "store flush",
        "store cp_app_name=\"\"",
        "store cp_app_url=\"\"",
        "store cp_app_promo=\"\"",
        "store cp_app_image_url=\"\"",
        "store APPP_TO_SHOW_NAME=\"\"",
        "store APPP_TO_SHOW_URL=\"\"",
        "store APPP_TO_SHOW_PROMO=\"\"",
        "store APPP_TO_SHOW_IMAGE_URL=\"\"",
        "store APPP_TO_SHOW_IMAGE_BUFFER=\"\"",
        "store shouldDownloadXML=true",
        "bridge startFlurry {\"screenName\":\"Velkari - Splash\"}",
        "store shouldDownloadXML=false",
        "selector register getInformationOfDevice",
        "bridge getInformationOfDevice null",
        "store FirstTime=true",
        "audio effect-play velkari_siren.mp3",
        "audio effects-volume 0.15",
        "scene run HelloWorld",
        "scene entered HelloWorld",
    };
    // Comparing whole vectors makes a missing, extra or misplaced event fail, not just a wrong
    // value.
    EXPECT_EQ(atLaunch, want);

    // The advert request comes at 1.5 s; play leads on through the selection to a scenario.
    double advert = -1;
    std::vector<std::string> scenes;
    for (const auto& e : run.events("bridge"))
        if (e["msg"].get<std::string>() == "callChartBoast" && advert < 0)
            advert = e["t"].get<double>();
    // `advert` starts at -1 and takes the time of the first callChartBoast only; with no request
    // it stays -1 and fails here.
    EXPECT_DOUBLE_EQ(advert, 1.5);
    for (const auto& e : run.events("scene"))
        if (e["op"].get<std::string>() == "replace") scenes.push_back(e["to"].get<std::string>());
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0], "CharacterSelect");
    // The scenario is drawn at random, so only the shape of the name is fixed: in char3GamePlay,
    // characters 0 to 3 are "char", the digit at index 4 is skipped and "GamePlay" starts at 5.
    EXPECT_EQ(scenes[1].substr(0, 4), "char");
    EXPECT_EQ(scenes[1].substr(5), "GamePlay");
    EXPECT_EQ(scenes[2], "HelloWorld");

    // The room, after the continue button: touches on, the chart away, the laugh face.
    const auto states = run.events("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["layer"].get<std::string>(), "HelloWorld");
    EXPECT_EQ(states[1]["layer"].get<std::string>(), "CharacterSelect");
    // Compared with the scene seen in the trace, since the test cannot name the scenario
    // beforehand.
    EXPECT_EQ(states[2]["layer"].get<std::string>(), scenes[1]);
    const engine::Json& room = states[2]["fields"];
    EXPECT_TRUE(room["touchEnabled"].get<bool>());
    EXPECT_EQ(room["patientNumber"].get<double>(), 1);
    EXPECT_EQ(room["patientImage"].get<std::string>(), "character-1-laugh.png");
    const auto dumps = run.events("dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["scene"].get<std::string>(), scenes[1]);
    EXPECT_EQ(dumps[1]["scene"].get<std::string>(), "HelloWorld");
}

// Tags of every node of that name in a dumped tree, in drawing order.
void tagsOf(const engine::Json& node, const std::string& name, std::vector<int>& out) {
    // Takes a node or a list of nodes, so the dump's top level and each `children` list go through
    // the same function.
    if (node.is_array()) {
        for (const auto& n : node)
            tagsOf(n, name, out);
        return;
    }
    // A node whose name is not a string is passed over, but its children are still searched. A
    // match is added before its children, which gives the drawing order.
    if (node["name"].is_string() && node["name"].get<std::string>() == name)
        out.push_back(static_cast<int>(node["tag"].get<double>()));
    tagsOf(node["children"], name, out);
}

// The four settings taps follow each other with no wait, so the first dump catches the slides in
// progress and the second, half a second later, finds them finished.
TEST(EndToEnd, QuickSettingsTapsSendEveryPairHomeWithItsTags) {
    // Open, close, open, close within one slide: both pairs slide back at once, each still the
    // overlay's sound (tag 1) and home (tag 2) button until it removes itself.
    const std::string text =
        "seed 0\nlaunch\nwait 1.3\ntap @playItem\nwait 1.1\ntap @playItem\nwait 1.1\n"
        "tap @settingsButton\ntap @settingsButton\ntap @settingsButton\ntap @settingsButton\n"
        "dump\nwait 0.5\ndump\n";
    playertest::Run run = playertest::runScript(playertest::gameBinary(), text);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto dumps = run.events("dump");
    ASSERT_EQ(dumps.size(), 2u);
    struct Want {
        const char* name;
        int tag;
    };
    for (const Want w : {Want{"soundButton", 1}, Want{"homeButton", 2}}) {
        std::vector<int> sliding, after;
        tagsOf(dumps[0]["nodes"], w.name, sliding);
        tagsOf(dumps[1]["nodes"], w.name, after);
        // Two open-and-close rounds leave two buttons of each name, so soundButton must give {1,
        // 1} and homeButton {2, 2}; a tag lost or changed on either pair shows up here.
        EXPECT_EQ(sliding, std::vector<int>({w.tag, w.tag})) << w.name;
        EXPECT_TRUE(after.empty()) << w.name;
    }
}

class Screenshots : public ::testing::TestWithParam<std::pair<int, int>> {};

// Checks that each of the four shots exists at exactly the window's pixel size; what the pictures
// show is not compared.
TEST_P(Screenshots, EveryScreenAtTheWindowSize) {
    const auto [w, h] = GetParam();
    playertest::Run run = playertest::runScript(
        playertest::gameBinary(), "size " + std::to_string(w) + " " + std::to_string(h) + "\n" +
                                      script("launch_to_room.kdscript"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* shot : {"menu", "selection", "chart", "room"}) {
        const auto size = playertest::pngSize(run.shots / (std::string(shot) + ".png"));
        EXPECT_EQ(size, std::make_pair(w, h)) << shot;
    }
}

// Two 3:4 windows, one with twice the sides of the other, and a narrower one.
INSTANTIATE_TEST_SUITE_P(Windows, Screenshots,
                         ::testing::Values(std::make_pair(768, 1024), std::make_pair(640, 1136),
                                           std::make_pair(1536, 2048)),
                         [](const auto& info) {
                             // Names the runs by size, as in 768x1024.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
