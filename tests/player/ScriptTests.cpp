// The player's script: what the parser reads out of good lines, and how bad lines stop a run of
// the real binary (exit code 2, the line number, a message that says what is wrong).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Utf8.h"
#include "hosts/player/Script.h"
#include "tests/player/PlayerRun.h"
#include "tests/support/TestNames.h"

namespace {

using player::Op;

TEST(ScriptParse, ReadsEveryCommandAndItsArguments) {
    const char* text =
        "# a comment line\n"
        "\n"
        "size 600 800\r\n"
        "seed 4294967295\n"
        "store cp_app_name string   Doctor \\#1 &  co  # who made it\n"
        "store sound bool false\n"
        "store count int -2147483648\n"
        "launch\n"
        "init 1024 768\n"
        "wait 1.25   # a trailing comment\n"
        "down 10 20.5\n"
        "move @toolButton\n"
        "up -5 3e2\n"
        "tap @playItem\n"
        "drag 1 2 @bed 12\n"
        "drag @a @b 1\n"
        "\tback\n"
        "background\n"
        "foreground\n"
        "reply HelloWorldSelectors getInformationOfDevice\n"
        "shot 01-menu.v2\n"
        "dump\n"
        "state";
    player::ScriptError error;
    auto script = player::parseScript(text, &error);
    ASSERT_TRUE(script) << error.line << ": " << error.message;
    const auto& c = script->commands;
    ASSERT_EQ(c.size(), 21u);

    EXPECT_EQ(c[0].op, Op::Size);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].width, 600);
    EXPECT_EQ(c[0].height, 800);
    EXPECT_EQ(c[1].seed, 4294967295u);
    // A string value is the rest of the line up to its comment: inner blanks kept, the ends
    // trimmed, \# for a '#'.
    EXPECT_EQ(c[2].key, "cp_app_name");
    EXPECT_EQ(c[2].storeType, player::StoreType::String);
    EXPECT_EQ(c[2].stringValue, "Doctor #1 &  co");
    EXPECT_EQ(c[3].storeType, player::StoreType::Bool);
    EXPECT_FALSE(c[3].boolValue);
    EXPECT_EQ(c[4].intValue, INT32_MIN);
    EXPECT_EQ(c[5].op, Op::Launch);
    EXPECT_EQ(c[6].width, 1024);
    EXPECT_DOUBLE_EQ(c[7].seconds, 1.25);

    ASSERT_EQ(c[8].targets.size(), 1u);
    EXPECT_FALSE(c[8].targets[0].named());
    EXPECT_FLOAT_EQ(c[8].targets[0].y, 20.5f);
    EXPECT_EQ(c[9].targets[0].name, "toolButton");
    EXPECT_FLOAT_EQ(c[10].targets[0].x, -5);
    EXPECT_FLOAT_EQ(c[10].targets[0].y, 300);
    EXPECT_EQ(c[11].op, Op::Tap);
    EXPECT_EQ(c[11].targets[0].name, "playItem");

    ASSERT_EQ(c[12].targets.size(), 2u);
    EXPECT_FLOAT_EQ(c[12].targets[0].x, 1);
    EXPECT_EQ(c[12].targets[1].name, "bed");
    EXPECT_EQ(c[12].steps, 12);
    EXPECT_EQ(c[13].targets[0].name, "a");
    EXPECT_EQ(c[13].targets[1].name, "b");
    EXPECT_EQ(c[13].steps, 1);

    EXPECT_EQ(c[14].op, Op::Back);
    EXPECT_EQ(c[15].op, Op::Background);
    EXPECT_EQ(c[16].op, Op::Foreground);
    EXPECT_EQ(c[17].group, "HelloWorldSelectors");
    EXPECT_EQ(c[17].name, "getInformationOfDevice");
    EXPECT_EQ(c[18].name, "01-menu.v2");
    EXPECT_EQ(c[19].op, Op::Dump);
    EXPECT_EQ(c[20].op, Op::State);
    EXPECT_EQ(c[20].line, 23);
}

// Scripts written from the command table alone: comments anywhere, numbers and bools as people
// write them, `seed`, `store` and `size` in any place.
TEST(ScriptParse, AcceptsWhatTheCommandTableLeavesOpen) {
    const char* text =
        "seed 1 # first\n"
        "launch#go\n"
        "tap +10 .5#the corner\n"
        "wait 0.5# settle\n"
        "drag -20 -30.25 +5e1 1E2 +3\n"
        "store sound bool TRUE # in capitals\n"
        "store music bool False\n"
        "store volume int +7\n"
        "store deviceName string Pixel 7   # the phone\n"
        "seed 9\n"
        "size 320 480\n"
        "move -1e6 1000000 # the farthest a point may lie\n"
        "#\n";
    player::ScriptError error;
    auto script = player::parseScript(text, &error);
    ASSERT_TRUE(script) << error.line << ": " << error.message;
    const auto& c = script->commands;
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].seed, 1u);
    EXPECT_EQ(c[1].op, Op::Launch);
    EXPECT_FLOAT_EQ(c[2].targets[0].x, 10);
    EXPECT_FLOAT_EQ(c[2].targets[0].y, 0.5f);
    EXPECT_DOUBLE_EQ(c[3].seconds, 0.5);
    EXPECT_FLOAT_EQ(c[4].targets[0].x, -20);
    EXPECT_FLOAT_EQ(c[4].targets[0].y, -30.25f);
    EXPECT_FLOAT_EQ(c[4].targets[1].x, 50);
    EXPECT_FLOAT_EQ(c[4].targets[1].y, 100);
    EXPECT_EQ(c[4].steps, 3);
    EXPECT_TRUE(c[5].boolValue);
    EXPECT_FALSE(c[6].boolValue);
    EXPECT_EQ(c[7].intValue, 7);
    EXPECT_EQ(c[8].stringValue, "Pixel 7");
    EXPECT_EQ(c[9].seed, 9u);  // reseeds from there on
    // `size` after `launch` runs (it changes nothing) with a warning for its line.
    EXPECT_EQ(c[10].op, Op::Size);
    ASSERT_EQ(script->warnings.size(), 1u);
    EXPECT_EQ(script->warnings[0].line, 11);
    EXPECT_NE(script->warnings[0].message.find("'size' after 'launch'"), std::string::npos);
    EXPECT_FLOAT_EQ(c[11].targets[0].x, -1e6f);
    EXPECT_FLOAT_EQ(c[11].targets[0].y, 1e6f);
}

TEST(ScriptParse, EmptyValuesEmptyScriptsAndWindowsFiles) {
    player::ScriptError error;
    auto script = player::parseScript("store name string\nstore other string    \n", &error);
    ASSERT_TRUE(script) << error.message;
    EXPECT_EQ(script->commands[0].stringValue, "");
    EXPECT_EQ(script->commands[1].stringValue, "");
    // A byte-order mark and Windows line ends are not part of the commands.
    auto windows = player::parseScript("\xEF\xBB\xBFlaunch\r\nstore k string a b\r\n", &error);
    ASSERT_TRUE(windows) << error.message;
    EXPECT_EQ(windows->commands[0].op, Op::Launch);
    EXPECT_EQ(windows->commands[1].stringValue, "a b");
    auto empty = player::parseScript("# nothing to do\n\n", &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->commands.empty());
}

// Bad scripts, run through the real binary: nothing runs, so the trace stays empty.
struct BadScript {
    const char* script;
    int line;
    const char* message;
};

// Test names and failure messages show what the case is about.
void PrintTo(const BadScript& bad, std::ostream* os) {
    *os << "line " << bad.line << " - " << bad.message;
}

class ScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptErrors, StopBeforeAnythingRunsWithTheLineAndWhy) {
    const BadScript& bad = GetParam();
    playertest::Run run = playertest::runScript(playertest::demoBinary(), bad.script);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    const std::string where =
        (run.dir / "script.kdscript").string() + ":" + std::to_string(bad.line) + ": ";
    EXPECT_NE(run.err.find(where), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.trace.empty()) << "the script ran: " << run.trace.size() << " events";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptErrors,
    ::testing::Values(
        BadScript{"launch\nfly 1 2\n", 2, "unknown command 'fly'"},
        BadScript{"launch\nTap 1 2\n", 2, "unknown command 'Tap'"},
        BadScript{"launch\ntap 1\n", 2, "'tap' takes X Y (or @name)"},
        BadScript{"launch\ntap 1 2 3\n", 2, "'tap' takes X Y (or @name)"},
        BadScript{"launch\ntap 10 ten\n", 2, "Y must be a number, got 'ten'"},
        BadScript{"launch\ndown nan 5\n", 2, "X must be a number"},
        BadScript{"launch\nmove @\n", 2, "'@' needs a node name"},
        BadScript{"launch\nwait soon\n", 2, "S must be a number, got 'soon'"},
        BadScript{"launch\nwait -1\n", 2, "S must be from 0"},
        BadScript{"launch\nwait 1 2\n", 2, "'wait' takes S (seconds), got 2 arguments"},
        BadScript{"launch\ndrag 1 2 3 4\n", 2, "'drag' takes X1 Y1 X2 Y2 N"},
        BadScript{"launch\ndrag 1 2 3 4 0\n", 2, "N must be from 1"},
        BadScript{"launch\ndrag @a @b 2.5\n", 2, "N must be a whole number, got '2.5'"},
        BadScript{"size 0 1024\nlaunch\n", 1, "W must be from 1"},
        BadScript{"size 768\nlaunch\n", 1, "'size' takes W H"},
        BadScript{"seed -3\nlaunch\n", 1, "N must be from 0 to 4294967295, got '-3'"},
        BadScript{"seed 4294967296\nlaunch\n", 1, "N must be from 0 to 4294967295"},
        BadScript{"launch\nback now\n", 2, "'back' takes no arguments"},
        BadScript{"launch\ndump all\n", 2, "'dump' takes no arguments"},
        BadScript{"launch\nstore sound float 1\n", 2, "type must be bool, int or string"},
        BadScript{"launch\nstore sound bool yes\n", 2, "a bool is true or false, got 'yes'"},
        BadScript{"launch\nstore count int 1.5\n", 2, "the value must be a whole number"},
        BadScript{"launch\nstore count int 2147483648\n", 2, "must be from -2147483648"},
        BadScript{"launch\nstore count int\n", 2, "'store' int takes one value, got 0"},
        BadScript{"launch\nstore count\n", 2, "'store' takes KEY bool|int|string VALUE"},
        BadScript{"launch\nreply HelloWorldSelectors\n", 2, "'reply' takes GROUP NAME"},
        BadScript{"launch\nshot ../escape\n", 2, "'shot': NAME may use letters"},
        BadScript{"launch\nshot a/b\n", 2, "'shot': NAME may use letters"},
        BadScript{"tap 1 2\nlaunch\n", 1, "'tap' before 'launch'"},
        BadScript{"wait 1\n", 1, "'wait' before 'launch'"},
        BadScript{"launch\nlaunch\n", 2, "'launch' again"},
        BadScript{"launch\ntap 1000000.5 2\n", 2,
                  "'tap': X must be from -1000000 to 1000000, got '1000000.5'"},
        BadScript{"launch\ndrag 0 0 5 -2e6 3\n", 2, "Y must be from -1000000 to 1000000"},
        BadScript{"launch\nmove 1 1e39\n", 2, "Y must be from -1000000 to 1000000"},
        BadScript{"launch\ntap ++1 2\n", 2, "X must be a number, got '++1'"},
        BadScript{"launch\ntap +-1 2\n", 2, "X must be a number, got '+-1'"},
        BadScript{"launch\nwait +\n", 2, "S must be a number, got '+'"},
        BadScript{"launch\nwait 1s\n", 2, "S must be a number, got '1s'"},
        // Comments and blank lines still count as lines; a bad last line stops the lot.
        BadScript{"# intro\n\n   launch\nwait 1 # ok\nwait 2\nbogus\n", 6,
                  "unknown command 'bogus'"}),
    [](const auto& info) {
        return std::to_string(info.index) + "_" + testhost::testName(info.param.message);
    });

// A likely mistake that harms nothing runs, with a warning that names its line.
TEST(ScriptErrors, SizeAfterLaunchWarnsAndTheRunGoesOn) {
    playertest::Run run = playertest::runScript(playertest::demoBinary(),
                                                "size 300 400\nlaunch\nsize 100 100\ndump\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("script.kdscript:3: warning: 'size' after 'launch' changes nothing"),
              std::string::npos)
        << run.err;
    auto dumps = run.events("dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["nodes"]["w"].get<double>(), 300);
}

TEST(ScriptErrors, AMissingScriptFileIsAScriptError) {
    playertest::Run run = playertest::runCommand(
        {playertest::demoBinary(), "--headless", "/nonexistent/none.kdscript"},
        playertest::freshFolder("missing"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot read the script /nonexistent/none.kdscript"), std::string::npos)
        << run.err;
}

// Only a regular text file is read as a script: anything else is refused with one line that
// names it, exit code 2, and nothing runs (no trace is even begun, and an older run's trace at
// the --trace path is gone: it would read as this run's).
TEST(ScriptErrors, AScriptThatIsNoRegularFileOrTooLargeIsRefusedUnread) {
    const std::filesystem::path dir = playertest::freshFolder("refused");
    const std::filesystem::path fifo = dir / "fifo.kdscript";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path large = dir / "large.kdscript";
    std::ofstream(large, std::ios::binary) << "launch\n"
                                           << std::string(player::kMaxScriptBytes - 7, '#') << "\n";
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {dir.string(), ": not a regular file (a folder)"},
        {fifo.string(), ": not a regular file (a pipe)"},  // no writer: must not hang
        {"/dev/zero", ": not a regular file (a character device)"},
        {large.string(), ": the script is 4194305 bytes, more than 4194304"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::filesystem::path runDir = playertest::freshFolder("refused-run");
        const std::filesystem::path trace = runDir / "trace.jsonl";
        std::ofstream(trace) << "{\"t\":0,\"ev\":\"exit\"}\n";  // an older run's
        playertest::Run run = playertest::runCommand(
            {playertest::demoBinary(), "--headless", c.script, "--trace", trace.string()}, runDir);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.err, c.script + c.message + "; a script is a text file of at most 4 MiB\n");
        EXPECT_FALSE(std::filesystem::exists(trace));
    }
    // At the limit exactly, the script runs.
    std::filesystem::resize_file(large, player::kMaxScriptBytes);
    playertest::Run run = playertest::runCommand(
        {playertest::demoBinary(), "--headless", large.string(), "--trace", "-"},
        playertest::freshFolder("refused-run"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"ev\":\"scene\""), std::string::npos);
    std::filesystem::remove_all(dir);
}

// A script refused for a bad line leaves no trace either, and a --trace that names the script
// itself is refused before anything could write over the script.
TEST(ScriptErrors, ARefusedRunLeavesNoStaleTraceAndNeverWritesOverTheScript) {
    const std::filesystem::path dir = playertest::freshFolder("stale");
    const std::filesystem::path script = dir / "run.kdscript";
    const std::filesystem::path trace = dir / "trace.jsonl";
    auto text = [](const std::filesystem::path& p) {
        std::stringstream s;
        s << std::ifstream(p).rdbuf();
        return s.str();
    };
    auto run = [&](const std::filesystem::path& tracePath) {
        return playertest::runCommand({playertest::demoBinary(), "--headless", script.string(),
                                       "--trace", tracePath.string()},
                                      dir);
    };
    std::ofstream(script) << "launch\nwiat 1\n";
    std::ofstream(trace) << "{\"t\":0,\"ev\":\"exit\"}\n";  // an older run's
    playertest::Run refused = run(trace);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(trace));

    std::ofstream(script) << "launch\nwait 1\n";
    playertest::Run overwriting = run(script);
    EXPECT_EQ(overwriting.exitCode, 2);
    EXPECT_NE(overwriting.err.find("would write over the script"), std::string::npos)
        << overwriting.err;
    EXPECT_EQ(text(script), "launch\nwait 1\n");

    std::ofstream(script) << "wiat 1\n";  // refused, and the trace path is the script: it stays
    playertest::Run both = run(script);   // (each run removes the folder when it goes)
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_EQ(text(script), "wiat 1\n");
}

// A `store` value is what the Java side writes, always text: bytes that are not UTF-8 are
// stored as U+FFFD, with a warning for the line. Other text of a script (a `reply` name) reaches
// the trace as it is written, and the trace writer repairs it: every line stays valid JSON.
TEST(ScriptErrors, TextThatIsNotUtf8IsRepairedAndTheTraceStaysValidJson) {
    playertest::Run run = playertest::runScript(
        playertest::demoBinary(),
        "store name\xFF string Dr \xC3\xA9 \xE9\xC0\xAF # Latin-1 and an overlong slash\n"
        "store ok string fine\n"
        "launch\n"
        "reply Gr\xFFoup na\xED\xA0\x80me\n"
        "wait 0.1\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("script.kdscript:1: warning: 'store': not valid UTF-8"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("script.kdscript:2:"), std::string::npos) << run.err;
    std::ifstream in(run.dir / "trace.jsonl", std::ios::binary);
    const std::string trace{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(engine::isValidUtf8(trace));
    EXPECT_TRUE(run.badLines.empty()) << run.badLines.front();
    auto sets = run.events("store");
    ASSERT_GE(sets.size(), 2u);
    EXPECT_EQ(sets[0]["key"].get<std::string>(), "name\xEF\xBF\xBD");
    EXPECT_EQ(sets[0]["value"].get<std::string>(), "Dr \xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(sets[1]["value"].get<std::string>(), "fine");
    bool dropped = false;
    for (const engine::Json& e : run.events("selector"))
        if (e["op"].get<std::string>() == "dropped") {
            dropped = true;
            EXPECT_EQ(e["group"].get<std::string>(), "Gr\xEF\xBF\xBDoup");
            EXPECT_EQ(e["name"].get<std::string>(), "na\xEF\xBF\xBDme");
        }
    EXPECT_TRUE(dropped);
}

TEST(ScriptErrors, BadCommandLinesExitWithUsage) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--headless"},
                                          {"--headless", "x.kdscript", "--frobnicate"},
                                          {"--headless", "x.kdscript", "--trace"}}) {
        args.insert(args.begin(), playertest::demoBinary());
        playertest::Run run = playertest::runCommand(args, playertest::freshFolder("usage"));
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_NE(run.err.find("usage: kids-doctor --headless SCRIPT"), std::string::npos)
            << run.err;
    }
}

// --help describes every flag of both hosts and says where the rest is written down.
TEST(CommandLine, HelpDescribesEveryFlagAndPointsAtTheHostsReadme) {
    for (const char* flag : {"--help", "-h"}) {
        playertest::Run run = playertest::runCommand({playertest::demoBinary(), flag},
                                                     playertest::freshFolder("help"));
        EXPECT_EQ(run.exitCode, 0);
        for (const char* each :
             {"--size WxH", "--data DIR", "--assets DIR", "--promo-server URL", "--frames N",
              "--shot FILE", "--parental-gate", "--language TAG", "--full-redraw",
              "--headless SCRIPT", "--trace FILE", "--shots DIR", "--draw-every-frame", "--verbose",
              "--dump-boxes", "Exit codes", "hosts/README.md"})
            EXPECT_NE(run.out.find(each), std::string::npos) << flag << ": " << each;
    }
}

// An assets folder without the labels' fonts is refused before anything runs, by the player and
// the window (every label would be blank, the grown-ups' gate could not be passed), and no trace
// is written; one with the
// fonts but no pictures is said at once, before a `@name` that matches nothing would say it in
// other words, and the run goes on as asked.
TEST(CommandLine, AnAssetsFolderWithoutFontsIsRefusedAndOneWithoutPicturesWarnedAbout) {
    const std::filesystem::path assets = playertest::freshFolder("assets");
    std::filesystem::create_directories(assets / "empty");
    std::ofstream(assets / "empty" / "notes.txt") << "no pictures here\n";
    std::filesystem::create_directories(assets / "regular-only");
    std::filesystem::copy_file(std::filesystem::path(KD_TEST_ASSETS_DIR) / "DejaVuSans.ttf",
                               assets / "regular-only" / "DejaVuSans.ttf");
    std::filesystem::create_directories(assets / "fonts-only");
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        std::filesystem::copy_file(std::filesystem::path(KD_TEST_ASSETS_DIR) / font,
                                   assets / "fonts-only" / font);
    struct Case {
        std::filesystem::path folder;
        int exitCode;
        const char* said;
    };
    for (const Case& c :
         {Case{assets / "missing", 1, ": the assets folder %s does not exist"},
          Case{assets / "empty", 1, ": the assets folder %s has no readable DejaVuSans.ttf"},
          Case{assets / "regular-only", 1,
               ": the assets folder %s has no readable DejaVuSans-Bold.ttf"},
          Case{assets / "fonts-only", 0,
               ": warning: the assets folder %s holds no pictures (.png)"}}) {
        const std::filesystem::path dir = playertest::freshFolder("assets-run");
        std::ofstream(dir / "run.kdscript") << "launch\nwait 0.1\n";
        playertest::Run run = playertest::runCommand(
            {playertest::demoBinary(), "--headless", (dir / "run.kdscript").string(), "--trace",
             (dir / "trace.jsonl").string(), "--assets", c.folder.string()},
            dir);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        std::string said = c.said;
        said.replace(said.find("%s"), 2, c.folder.string());
        EXPECT_NE(run.err.find("kids-doctor" + said), std::string::npos) << run.err;
        EXPECT_EQ(std::filesystem::exists(dir / "trace.jsonl"), c.exitCode == 0) << c.folder;
        // The window refuses the same folders before it opens (so no display is needed here).
        if (c.exitCode == 0) continue;
        playertest::Run window =
            playertest::runCommand({playertest::demoBinary(), "--assets", c.folder.string(),
                                    "--data", (dir / "data").string(), "--frames", "1"},
                                   dir);
        EXPECT_EQ(window.exitCode, 1) << window.err;
        EXPECT_NE(window.err.find("kids-doctor" + said), std::string::npos) << window.err;
    }
    std::filesystem::remove_all(assets);
}

// A name that matches no node is found only when the command runs: what came before it has
// run (and is in the trace), nothing after it does.
TEST(ScriptErrors, AnUnknownNodeNameStopsTheRunAtItsLine) {
    for (const char* line :
         {"tap @noSuchNode", "drag @playItem @noSuchNode 4", "down @noSuchNode"}) {
        std::string script = std::string("launch\nwait 0.5\n") + line + "\nwait 1\ndump\n";
        playertest::Run run = playertest::runScript(playertest::demoBinary(), script);
        EXPECT_EQ(run.exitCode, 2) << line;
        EXPECT_NE(
            run.err.find("script.kdscript:3: no node named 'noSuchNode' in the running scene"),
            std::string::npos)
            << run.err;
        ASSERT_FALSE(run.trace.empty());
        EXPECT_EQ(run.events("scene").size(), 2u);  // run and entered, at launch
        EXPECT_TRUE(run.events("dump").empty());
        // The run stopped at 0.5 s: no touch reached the scene, the later wait never ran.
        EXPECT_NEAR(run.trace.back()["t"].get<double>(), 0.0, 1e-9)
            << engine::jsonLine(run.trace.back());
        EXPECT_TRUE(run.events("audio").size() == 1u);  // only the music of the launch
    }
}

}  // namespace
