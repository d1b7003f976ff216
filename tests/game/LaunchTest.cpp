// Launch on a clean and on a used store, the second native-init, background and foreground with
// the pop-up's timer, and the JNI entry points.

#include <gtest/gtest.h>

#include <optional>

#include "game/app/KidsDoctorApp.h"
#include "game/app/Library.h"
#include "game/scenes/HelloWorld.h"
#include "game/support/Keys.h"
#include "tests/game/GameHost.h"

namespace gametest {
namespace {

using Values = testhost::FakeDefaults::Value;

// The host starts with an empty store, so launch takes its first-run path and must fill in the
// defaults itself. Expected values are wrapped in Values, the store's own value type, which is why
// the patient is spelled int32_t{1} and the strings std::string().
TEST(Launch, CleanStoreWritesFirstRunDefaultsAndShowsTheMainMenu) {
    GameHost host;
    host.launch();

    auto& v = host.defaults().values;
    EXPECT_EQ(v.at("isFirst"), Values(true));
    EXPECT_EQ(v.at("sound"), Values(true));
    EXPECT_EQ(v.at("shouldShowNotification"), Values(true));
    EXPECT_EQ(v.at("characerSelect"), Values(int32_t{1}));
    // Presence is asserted before the value is read, so a key that was not written fails with its
    // own name instead of an exception from at(). An empty string that was stored counts as
    // present, which is what separates it from a missing key.
    for (const char* key : game::keys::kPromoStrings) {
        ASSERT_TRUE(host.defaults().has(key)) << key;
        EXPECT_EQ(v.at(key), Values(std::string())) << key;
    }
    // Set at launch, cleared again by the first main menu when it asked for the feed.
    EXPECT_EQ(v.at("shouldDownloadXML"), Values(false));
    EXPECT_EQ(host.bridge().count("getInformationOfDevice"), 1u);
    // The first-run writes must be flushed to the store. How often is left open, so only a lower
    // bound is checked.
    EXPECT_GE(host.defaults().flushCount, 1);

    EXPECT_DOUBLE_EQ(host.engine().animationInterval(), 1.0 / 60.0);
    // Stops the test before front() is called on an empty list, which would be undefined
    // behaviour.
    ASSERT_FALSE(host.audio().calls.empty());
    // The background music has to be the very first audio call, ahead of the siren that the main
    // menu starts while it is built.
    EXPECT_EQ(host.audio().calls.front().op, "music-play");
    EXPECT_EQ(host.audio().calls.front().file, "backgroundSound.mp3");
    EXPECT_TRUE(host.audio().calls.front().loop);
    EXPECT_EQ(host.screenName(), "HelloWorld");
    ASSERT_EQ(host.sceneEvents("run").size(), 1u);
    EXPECT_EQ(host.sceneEvents("run")[0]["to"].get<std::string>(), "HelloWorld");
}

// One stored state from an earlier run. The text in what becomes the suffix of the test's name, so
// it must be unique and made of letters, digits or underscores.
struct UsedStore {
    const char* what;
    std::optional<bool> sound;  // nullopt: the key was never written
    // Whatever is stored here, launch must put 1 back. The rows with 2 and 7 prove the reset; the
    // row with 1 only shows that 1 survives it.
    int32_t patient;
};

// Each row gets its own host, because the store has to be filled before launch reads it.
class LaunchOnUsedStore : public ::testing::TestWithParam<UsedStore> {};

TEST_P(LaunchOnUsedStore, KeepsTheStoredChoicesAndResetsThePerLaunchKeys) {
    const UsedStore& c = GetParam();
    GameHost host;
    auto& v = host.defaults().values;
    // Marks the store as used. This is the same value that a launch on a clean store leaves
    // behind.
    v["isFirst"] = true;
    // With nullopt the key stays absent, so the test can tell a sound switch that was left alone
    // from one that was written as false.
    if (c.sound) v["sound"] = *c.sound;
    v["characerSelect"] = c.patient;
    v["cp_app_name"] = std::string("Alpha$Beta");
    v["APPP_TO_SHOW_NAME"] = std::string("Alpha");
    // Stored as the opposite of what launch must write, so the reset to true is visible.
    v["shouldShowNotification"] = false;
    host.launch();

    // Launch neither adds nor changes the switch on a used store. In the soundNeverWritten row the
    // key is still missing afterwards and reads as false through getBool.
    EXPECT_EQ(host.defaults().has("sound"), c.sound.has_value());
    EXPECT_EQ(host.defaults().getBool("sound"), c.sound.value_or(false));
    EXPECT_EQ(v.at("cp_app_name"), Values(std::string("Alpha$Beta")));
    EXPECT_EQ(v.at("APPP_TO_SHOW_NAME"), Values(std::string("Alpha")));
    // This key was not stored above, so its absence shows that launch on a used store does not
    // fill in missing promotion strings.
    EXPECT_FALSE(host.defaults().has("cp_app_url"));
    EXPECT_EQ(v.at("characerSelect"), Values(int32_t{1}));
    EXPECT_EQ(v.at("shouldShowNotification"), Values(true));
    // The feed is asked for once more in this run.
    EXPECT_EQ(v.at("shouldDownloadXML"), Values(false));
    EXPECT_EQ(host.bridge().count("getInformationOfDevice"), 1u);
    // The music starts whatever "sound" holds.
    EXPECT_EQ(host.audio().count("music-play", "backgroundSound.mp3"), 1u);
    // With sound stored as false the music is not even started and then paused; the switch plays
    // no part in launch.
    EXPECT_EQ(host.audio().count("music-pause"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stores, LaunchOnUsedStore,
                         ::testing::Values(UsedStore{"soundOff", false, 2},
                                           UsedStore{"soundOn", true, 1},
                                           UsedStore{"soundNeverWritten", std::nullopt, 7}),
                         [](const auto& info) { return std::string(info.param.what); });

// Everything that a repeated start could disturb is recorded first: the scene pointer, the number
// of audio calls, the messages sent and the flushes. All must be unchanged after the second call.
TEST(Launch, ASecondNativeInitChangesNothing) {
    GameHost host;
    host.launch();
    host.advance(1.0);
    engine::Scene* menu = host.scene();
    const size_t calls = host.audio().calls.size();
    const size_t sent = host.bridge().sent.size();
    const int flushes = host.defaults().flushCount;

    // The size differs on purpose from the 768 by 1024 of the first launch. If the second call
    // applied its frame, the view and window checks below would see 640 by 1136.
    game::nativeInit(host.engine(), 640, 1136);

    EXPECT_EQ(host.scene(), menu);
    ASSERT_TRUE(host.engine().viewFrame().has_value());
    EXPECT_EQ(*host.engine().viewFrame(), engine::Size(768, 1024));
    EXPECT_EQ(host.window(), engine::Size(768, 1024));
    EXPECT_EQ(host.audio().calls.size(), calls);
    EXPECT_EQ(host.bridge().sent.size(), sent);
    EXPECT_EQ(host.defaults().flushCount, flushes);
    EXPECT_EQ(host.sceneEvents("run").size(), 1u);
}

// Two seconds take the menu past its own advert request at 1.5 s. After the two lists are cleared,
// they can hold only what going to the background adds.
TEST(Lifecycle, BackgroundStopsTheLoopAndPausesAudioThenReports) {
    GameHost host;
    host.launch();
    host.advance(2.0);
    host.audio().calls.clear();
    host.bridge().sent.clear();

    host.engine().enterBackground();

    EXPECT_FALSE(host.engine().isLoopRunning());
    // The whole list is compared, so the music must pause before the effects and no other audio
    // call may occur.
    EXPECT_EQ(host.audioOps(), (std::vector<std::string>{"music-pause", "effects-pause-all"}));
    ASSERT_EQ(host.bridge().sent.size(), 1u);
    EXPECT_EQ(host.bridge().sent[0].message, "stopSessionIfapplicationInBackGround");
    ASSERT_TRUE(host.bridge().sent[0].params.has_value());  // an empty dictionary, not none
    EXPECT_TRUE(host.bridge().sent[0].params->empty());
}

// The parameter is the sound switch as stored before launch.
class Foreground : public ::testing::TestWithParam<bool> {};

TEST_P(Foreground, ResumesAndSchedulesThePopupOnTheRunningScene) {
    const bool sound = GetParam();
    GameHost host;
    // Without this key launch would treat the store as new and write sound as true, and the
    // soundOff case would test nothing.
    host.defaults().values["isFirst"] = true;
    host.defaults().values["sound"] = sound;
    host.launch();
    host.advance(2.0);
    host.engine().enterBackground();
    host.advance(30);  // time passes with the loop stopped; no frame runs
    host.audio().calls.clear();
    host.bridge().sent.clear();

    host.engine().enterForeground();

    EXPECT_TRUE(host.engine().isLoopRunning());
    // The pop-up waits as a timer on the scene that is running at the moment of the return.
    EXPECT_TRUE(host.scene()->isScheduled("callToScene"));
    ASSERT_EQ(host.bridge().sent.size(), 1u);
    EXPECT_EQ(host.bridge().sent[0].message, "removeNotificationBatch");
    ASSERT_TRUE(host.bridge().sent[0].params.has_value());
    EXPECT_TRUE(host.bridge().sent[0].params->empty());
    // Effects come back whatever the switch says; the music only with sound on.
    if (sound) {
        EXPECT_EQ(host.audioOps(),
                  (std::vector<std::string>{"music-resume", "effects-resume-all"}));
    } else {
        EXPECT_EQ(host.audioOps(), (std::vector<std::string>{"effects-resume-all"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Sound, Foreground, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "soundOn" : "soundOff"; });

// The shorter log text is part of the longer one, so counting it finds both lines (2), while the
// longer text finds just its own (1). The node count is taken after the return, so any leftover of
// the pop-up would raise it.
TEST(Lifecycle, ThePopupComesSixSecondsAfterTheReturnAndLeavesNothingWhenNoAppIsStored) {
    GameHost host;
    host.launch();
    host.advance(1.0);
    host.engine().enterBackground();
    host.engine().enterForeground();
    const double back = host.now();
    const size_t nodes = host.scene()->children().size();

    // Stops one frame short of the six seconds, then steps that single frame, which pins the
    // moment to 1/60 s.
    host.advanceTo(back + 6.0 - 1.0 / 60.0);
    EXPECT_EQ(host.logCount("SHow Cros promotion"), 0u);
    host.frame();
    // Made once, at 6 s: its initialiser and its screen both ran (two log lines) ...
    EXPECT_EQ(host.logCount("SHow Cros promotion"), 2u);
    EXPECT_EQ(host.logCount("SHow Cros promotion 2"), 1u);
    // ... and with no app to offer nothing of it stays in the scene.
    EXPECT_EQ(host.scene()->children().size(), nodes);
    EXPECT_FALSE(host.scene()->isScheduled("callToScene"));
    // Ten more seconds show that the timer fires once and does not repeat.
    host.advance(10);
    EXPECT_EQ(host.logCount("SHow Cros promotion 2"), 1u);
}

// The first return sets the timer for first + 6 s and the second comes at first + 2 s. The pop-up
// still appears at the first time, so the second return neither restarts the wait nor adds a
// timer. The last 8 s run past first + 8 s, when a second pop-up would have been due.
TEST(Lifecycle, ReturningTwiceWithinSixSecondsLeavesOnePendingPopup) {
    GameHost host;
    host.launch();
    host.engine().enterBackground();
    host.engine().enterForeground();
    const double first = host.now();
    host.advance(2.0);
    host.engine().enterBackground();
    host.engine().enterForeground();

    host.advanceTo(first + 6.0 + 1.0 / 60.0);
    EXPECT_EQ(host.logCount("SHow Cros promotion 2"), 1u);
    host.advance(8.0);
    EXPECT_EQ(host.logCount("SHow Cros promotion 2"), 1u);
}

// The tap comes three seconds after the return, halfway through the wait. The timer belongs to the
// menu's scene, so it goes with that scene and is not carried over to the next one.
TEST(Lifecycle, LeavingTheSceneWithinSixSecondsDropsThePopup) {
    GameHost host;
    host.launch();
    host.advance(1.0);
    host.engine().enterBackground();
    host.engine().enterForeground();
    host.advance(3.0);
    ASSERT_TRUE(host.tapNode("playItem"));
    ASSERT_EQ(host.screenName(), "CharacterSelect");

    host.advance(8.0);
    EXPECT_EQ(host.logCount("SHow Cros promotion"), 0u);
    EXPECT_FALSE(host.scene()->isScheduled("callToScene"));
}

TEST(Lifecycle, ThePopupJoinsWhicheverSceneRunsWhenTheAppReturns) {
    GameHost host;
    host.launch();
    host.advance(1.0);
    ASSERT_TRUE(host.tapNode("playItem"));
    // Longer than the one-second fade to the patient selection, so that scene is the running one
    // when the app goes to the background.
    host.advance(2.0);
    host.engine().enterBackground();
    host.engine().enterForeground();
    EXPECT_TRUE(host.scene()->isScheduled("callToScene"));
    host.advance(6.1);
    EXPECT_EQ(host.logCount("SHow Cros promotion 2"), 1u);
}

}  // namespace
}  // namespace gametest
