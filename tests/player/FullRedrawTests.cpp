// Frames redrawn only where they changed and frames drawn whole (--full-redraw) give the same
// bytes: a whole playthrough at two window sizes, with a shot of every frame over the stretches
// where most changes at once (the change to the room, its chart coming and going, the fireworks and
// the star of the finished wash under the first eye drops, the tooth-brushing zoom screen opening),
// and the grown-ups' gate over the main menu opened, closed by the back key and by its cross, then
// the scene change to the patients.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/player/PlayerRun.h"

namespace {

namespace fs = std::filesystem;

// One frame of the player's clock, written so it reads back as the same double.
constexpr const char* kFrameWait = "wait 0.016666666666666666";

struct Stretch {
    const char* first;  // the script lines that begin and end it, both shot frame by frame
    const char* last;
};

// The corpus's playthroughs cover every screen; these stretches of them are shot every frame.
const Stretch kStretches[] = {
    {"shot selection", "shot room"},
    {"drag @foamDirt1 @foamDirt1 140", "shot drops-falling"},
    {"down @brushButton", "shot teeth-zoom"},
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rewrites one command so that every frame it runs is followed by a shot: waits frame by
// frame, touches one by one (a drag stays whole).
class FrameShots {
  public:
    void add(const std::string& line, std::vector<std::string>& out) {
        std::istringstream words(line);
        std::string op, a, b;
        words >> op >> a >> b;
        const std::string target = !a.empty() && a[0] == '@' ? a : a + " " + b;
        if (op == "wait") {
            for (long i = std::lround(std::stod(a) * 60); i > 0; --i)
                frame(kFrameWait, out);
        } else if (op == "tap") {
            frame("down " + target, out);
            frame("up " + target, out);
        } else if (op == "down" || op == "move" || op == "up") {
            frame(line, out);
        } else if (op == "drag") {
            // Its ends are found once, as it starts: split into moves, a node that moves under
            // the finger would lead it elsewhere. Its last frame is shot.
            frame(line, out);
        } else {
            out.push_back(line);
        }
    }
    int count() const { return count_; }

  private:
    void frame(const std::string& command, std::vector<std::string>& out) {
        out.push_back(command);
        char name[32];
        std::snprintf(name, sizeof name, "shot frame%05d", ++count_);
        out.push_back(name);
    }
    int count_ = 0;
};

// A playthrough of the corpus with its stretches shot frame by frame.
std::string withFrameShots(const std::string& script, int* frames) {
    FrameShots shots;
    std::vector<std::string> out;
    const Stretch* inside = nullptr;
    size_t next = 0;
    for (const std::string& line : lines(script)) {
        if (!inside && next < std::size(kStretches) && line == kStretches[next].first)
            inside = &kStretches[next++];
        if (inside)
            shots.add(line, out);
        else
            out.push_back(line);
        if (inside && line == inside->last) inside = nullptr;
    }
    EXPECT_EQ(next, std::size(kStretches)) << "a stretch's first line is missing";
    *frames = shots.count();
    std::string text;
    for (const std::string& line : out)
        text += line + "\n";
    return text;
}

// The gate over the main menu, then the change to the patient selection.
std::string gateScript(int width, int height, int* frames) {
    FrameShots shots;
    std::vector<std::string> out = {"size " + std::to_string(width) + " " + std::to_string(height),
                                    "seed 5", "launch", "wait 1.3"};
    const char* steps[] = {
        "tap @moreGamesItem", "wait 0.2",           "state",     "back",
        "wait 0.15",          "tap @moreGamesItem", "wait 0.15", "tap @gateCloseButton",
        "wait 0.15",          "tap @playItem",      "wait 0.7"};
    for (const std::string step : steps) {
        if (step == "state" || step == "back") {
            out.push_back(step);
            if (step == "back") out.push_back("shot frame-back");
        } else {
            shots.add(step, out);
        }
    }
    *frames = shots.count();
    std::string text;
    for (const std::string& line : out)
        text += line + "\n";
    return text;
}

// Every shot of `a` is in `b` with the same bytes; returns how many were compared.
int expectSameShots(const playertest::Run& a, const playertest::Run& b) {
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(a.shots)) {
        const fs::path other = b.shots / entry.path().filename();
        EXPECT_TRUE(fs::exists(other)) << other;
        if (!fs::exists(other)) continue;
        EXPECT_TRUE(readFile(entry.path()) == readFile(other)) << entry.path().filename();
        ++compared;
    }
    for (const auto& entry : fs::directory_iterator(b.shots))
        EXPECT_TRUE(fs::exists(a.shots / entry.path().filename())) << entry.path().filename();
    return compared;
}

playertest::Run run(const std::string& script, std::vector<std::string> flags) {
    playertest::RunOptions options;
    options.extraArgs = std::move(flags);
    playertest::Run r = playertest::runScript(playertest::gameBinary(), script, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r;
}

struct Size {
    const char* playthrough;  // the corpus script at that size
    int width, height;
};

void PrintTo(const Size& size, std::ostream* out) {
    *out << size.playthrough;
}

class FullRedraw : public ::testing::TestWithParam<Size> {};

TEST_P(FullRedraw, APlaythroughShotFrameByFrameHasTheSameBytesBothWays) {
    const Size& size = GetParam();
    const std::string corpus =
        readFile(fs::path(KD_REGRESSION_DIR) / (std::string(size.playthrough) + ".kdscript"));
    ASSERT_FALSE(corpus.empty()) << size.playthrough;
    int frames = 0;
    const std::string script = withFrameShots(corpus, &frames);
    EXPECT_GT(frames, 150);
    const playertest::Run partial = run(script, {});
    const playertest::Run whole = run(script, {"--full-redraw"});
    // The playthrough's own shots and every frame of the stretches.
    EXPECT_GT(expectSameShots(partial, whole), frames + 30);
}

TEST_P(FullRedraw, TheGateAndASceneChangeShotFrameByFrameHaveTheSameBytesBothWays) {
    const Size& size = GetParam();
    int frames = 0;
    const std::string script = gateScript(size.width, size.height, &frames);
    const playertest::Run partial = run(script, {"--parental-gate"});
    const playertest::Run whole = run(script, {"--parental-gate", "--full-redraw"});
    EXPECT_EQ(expectSameShots(partial, whole), frames + 1);
    // The gate did open over the menu, and the run did reach the patients.
    const std::vector<engine::Json> states = partial.events("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].value("layer", ""), "ParentalGate");
    const std::vector<engine::Json> scenes = partial.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back().value("to", ""), "CharacterSelect");
}

INSTANTIATE_TEST_SUITE_P(TwoSizes, FullRedraw,
                         ::testing::Values(Size{"play-s4-p1", 768, 1024},
                                           Size{"play-640x1136", 640, 1136}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
