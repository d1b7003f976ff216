// The desktop host: frame pacing, the default window size, and the real window under Xvfb.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hosts/desktop/DesktopHost.h"
#include "hosts/shared/FramePacer.h"
#include "tests/player/PlayerRun.h"

namespace {

constexpr double kPacerInterval = 1.0 / 60.0;

TEST(FramePacer, CarriesPartFramesAndCapsCatchUp) {
    hosts::FramePacer pacer(4);
    EXPECT_EQ(pacer.framesDue(1000, kPacerInterval), 0);  // the first call starts the clock
    EXPECT_EQ(pacer.framesDue(1010, kPacerInterval), 0);  // 10 ms: not yet
    EXPECT_EQ(pacer.framesDue(1020, kPacerInterval), 1);  // 20 ms: one, 3.3 ms carried
    EXPECT_EQ(pacer.framesDue(1050, kPacerInterval), 2);  // 33.3 ms: two, nothing lost
    // A 1 s stall: a few frames, not sixty, and no debt left to make the next call slow.
    EXPECT_EQ(pacer.framesDue(2050, kPacerInterval), 4);
    EXPECT_EQ(pacer.framesDue(2060, kPacerInterval), 0);
    // Over a steady minute of 16 ms ticks the frames match the time.
    int frames = 0;
    uint64_t now = 2060;
    for (int i = 0; i < 3750; ++i)
        frames += pacer.framesDue(now += 16, kPacerInterval);
    EXPECT_NEAR(frames, 3600, 1);
    // Stopped: the time passes, no frames are owed afterwards.
    EXPECT_NEAR(pacer.idle(now + 5000), 5.0, 1e-9);
    EXPECT_EQ(pacer.framesDue(now + 5005, kPacerInterval), 0);
}

TEST(DesktopWindow, DefaultSizeIsPortraitAndFitsTheDisplay) {
    struct Case {
        int usableW, usableH, w, h;
    };
    for (Case c : {Case{1920, 1050, 709, 945}, Case{3840, 2100, 768, 1024},
                   Case{1280, 1024, 691, 922}, Case{600, 1600, 600, 800}}) {
        int w = 0, h = 0;
        desktop::fitWindow(c.usableW, c.usableH, &w, &h);
        EXPECT_NEAR(w, c.w, 1) << c.usableW << "x" << c.usableH;
        EXPECT_NEAR(h, c.h, 1) << c.usableW << "x" << c.usableH;
        EXPECT_LE(w, c.usableW);
        EXPECT_LE(h, c.usableH);
    }
}

TEST(DesktopWindow, OptionsAreCheckedBeforeAWindowOpens) {
    desktop::DesktopOptions o;
    std::string error;
    ASSERT_TRUE(desktop::parseDesktopOptions({"--size", "600x800", "--frames=5", "--shot", "a.png"},
                                             &o, &error));
    EXPECT_EQ(o.width, 600);
    EXPECT_EQ(o.height, 800);
    EXPECT_EQ(o.frames, 5);
    EXPECT_FALSE(o.parentalGate);  // off unless asked for
    EXPECT_FALSE(o.language);      // the locale's unless given
    desktop::DesktopOptions gated;
    ASSERT_TRUE(
        desktop::parseDesktopOptions({"--parental-gate", "--language=pt-BR"}, &gated, &error));
    EXPECT_TRUE(gated.parentalGate);
    EXPECT_EQ(gated.language, "pt-BR");
    EXPECT_FALSE(gated.fullRedraw);
    desktop::DesktopOptions whole;
    ASSERT_TRUE(desktop::parseDesktopOptions({"--full-redraw"}, &whole, &error));
    EXPECT_TRUE(whole.fullRedraw);
    for (std::vector<std::string> bad : {std::vector<std::string>{"--size", "600"},
                                         {"--parental-gate=yes"},
                                         {"--full-redraw=yes"},
                                         {"--size", "0x800"},
                                         {"--size", "600x800x2"},
                                         {"--frames", "-1"},
                                         {"--shot", "a.png"},
                                         {"--language"},
                                         {"--fullscreen"}}) {
        desktop::DesktopOptions ignored;
        EXPECT_FALSE(desktop::parseDesktopOptions(bad, &ignored, &error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

// The window speaks the locale's language, picked as POSIX picks the messages' one.
TEST(DesktopWindow, TheLocaleLanguageIsTheFirstOfLcAllLcMessagesAndLangThatIsSet) {
    EXPECT_EQ(desktop::localeLanguage("fr_FR.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8"), "fr_FR.UTF-8");
    EXPECT_EQ(desktop::localeLanguage("", "de_DE.UTF-8", "ru_RU.UTF-8"), "de_DE.UTF-8");
    EXPECT_EQ(desktop::localeLanguage(nullptr, nullptr, "pt_BR"), "pt_BR");
    EXPECT_EQ(desktop::localeLanguage(nullptr, "", ""), std::nullopt);
    EXPECT_EQ(desktop::localeLanguage(nullptr, nullptr, nullptr), std::nullopt);
}

// The real window on a virtual X display: the game draws, prints its bridge messages and quits
// after the frames asked for.
TEST(DesktopWindow, OpensUnderXvfbDrawsAndQuits) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const std::filesystem::path dir = playertest::freshFolder("window");
    const std::filesystem::path shot = dir / "window.png";
    // SDL loads the X11 libraries itself and unloads them at SDL_Quit; their small allocations
    // then show up in the sanitizer build as leaks in unknown modules that no suppression can
    // name. The same game and engine code is leak-checked by the headless runs.
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    asan += std::string(asan.empty() ? "" : ":") + "detect_leaks=0";
    playertest::Run run = playertest::runCommand(
        {"env", "-u", "SDL_VIDEODRIVER", "ASAN_OPTIONS=" + asan, "xvfb-run", "-a", "-s",
         "-screen 0 1280x1024x24", playertest::gameBinary(), "--size", "300x400", "--frames", "40",
         "--shot", shot.string(), "--data", (dir / "data").string()},
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(playertest::pngSize(shot), std::make_pair(300, 400));
    EXPECT_NE(run.out.find("bridge: startFlurry"), std::string::npos) << run.out;
    // The store was made in the data folder.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "user-defaults.sqlite"));
}

// With no sound device, the window says so in one line of its own: the lines ALSA prints itself
// when it finds no card (forced here with a card no machine has) do not reach the user.
TEST(DesktopWindow, NoSoundDeviceIsOneLineOfItsOwn) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const std::filesystem::path dir = playertest::freshFolder("silent");
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    asan += std::string(asan.empty() ? "" : ":") + "detect_leaks=0";  // as above
    playertest::Run run = playertest::runCommand(
        {"env", "-u", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=alsa", "ALSA_CARD=kd-no-such-card",
         "ASAN_OPTIONS=" + asan, "xvfb-run", "-a", playertest::gameBinary(), "--size", "300x400",
         "--frames", "5", "--data", (dir / "data").string()},
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
    size_t lines = 0;
    for (size_t at = run.err.find("no sound device"); at != std::string::npos;
         at = run.err.find("no sound device", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << run.err;
}

}  // namespace
