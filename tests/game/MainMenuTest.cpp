// The main menu: its timers and animations at their times, the siren, each button's steps in
// order, the back key, and what a second main menu of the same run does.

#include <gtest/gtest.h>

#include "game/app/GameRouter.h"
#include "game/scenes/HelloWorld.h"
#include "game/support/Utils.h"
#include "tests/game/GameHost.h"

namespace gametest {
namespace {

// Launches on a clean store before each test, so sound is on. Times passed to advanceTo count from
// that launch. A test that needs another stored value before launch cannot use this fixture and
// makes its own GameHost.
struct MainMenu : ::testing::Test {
    void SetUp() override { host.launch(); }
    game::HelloWorld* menu() { return host.screen<game::HelloWorld>(); }
    GameHost host;
};

TEST_F(MainMenu, ReportsItselfAndAsksForAnAdvertAfterOneAndAHalfSeconds) {
    // The full list in order: the screen reports itself first and then asks for the device
    // information, with nothing between or after at this point.
    EXPECT_EQ(host.messages(), (std::vector<std::string>{"startFlurry", "getInformationOfDevice"}));
    const auto* start = host.bridge().last("startFlurry");
    // Guards both the pointer and the optional dictionary before at() reads from them.
    ASSERT_TRUE(start && start->params);
    EXPECT_EQ(start->params->at("screenName"), "Velkari - Splash");
    EXPECT_FALSE(host.bridge().last("getInformationOfDevice")->params.has_value());
    // The menu registers this selector so that the native side can answer the request; the last
    // two tests of the file call it.
    EXPECT_TRUE(host.bridge().hasSelector("HelloWorldSelectors", "getInformationOfDevice"));
    EXPECT_EQ(host.defaults().getBool("FirstTime"), true);
    EXPECT_TRUE(menu()->isBackKeyEnabled());

    // Checks one frame before the due time and again on it, so a timer that is early or late by a
    // frame fails. The five seconds that follow show it does not repeat.
    host.advanceTo(1.5 - kFrame);
    EXPECT_EQ(host.bridge().count("callChartBoast"), 0u);
    host.frame();
    ASSERT_EQ(host.bridge().count("callChartBoast"), 1u);
    EXPECT_FALSE(host.bridge().last("callChartBoast")->params.has_value());
    host.advance(5);
    EXPECT_EQ(host.bridge().count("callChartBoast"), 1u);
}

// The switch is changed after launch and a second menu is then run directly, so the cleared audio
// list holds that menu's calls alone. There are exactly two, which also means that the background
// music is not started again.
TEST_F(MainMenu, TheSirenLoopsWhateverTheSwitchAndSetsTheEffectsVolume) {
    // Launch has run on a fresh store; a menu built with sound off plays it all the same.
    host.defaults().values["sound"] = false;
    host.audio().calls.clear();
    host.run(game::gameRouter().build(game::ScreenName::MainMenu));
    ASSERT_EQ(host.audio().calls.size(), 2u);
    EXPECT_EQ(host.audio().calls[0].op, "effect-play");
    EXPECT_EQ(host.audio().calls[0].file, "velkari_siren.mp3");
    EXPECT_TRUE(host.audio().calls[0].loop);
    EXPECT_EQ(host.audio().calls[1].op, "effects-volume");
    EXPECT_FLOAT_EQ(host.audio().calls[1].value, 0.15f);
    EXPECT_FLOAT_EQ(host.audio().effectsVolume(), 0.15f);
}

// At 768 by 1024 the logo's 360.96 is 0.47 of the width and its 1873.92 is 1.83 of the height,
// well above the top edge. The two rising buttons start at -204.8 and -409.6, below the bottom
// edge.
TEST_F(MainMenu, LayoutStartsWithTheLogoAboveAndTheButtonsBelowTheWindow) {
    const float W = 768, H = 1024;
    EXPECT_NEAR_PT(host.find("character")->position(), 0.3f * W, 0.32f * H);
    EXPECT_NEAR_PT(host.find("eyesClosed")->position(), 0.3f * W, 0.32f * H);
    EXPECT_FALSE(host.find("eyesClosed")->visible());
    EXPECT_NEAR_PT(host.find("logo")->position(), game::Utils::getWidth(360.96f),
                   game::Utils::getHeight(1873.92f));
    EXPECT_NEAR_PT(host.find("moreGamesItem")->position(), 0.47f * W, -0.2f * H);
    EXPECT_NEAR_PT(host.find("rateUsItem")->position(), 0.19f * W, -0.4f * H);
    EXPECT_NEAR_PT(host.find("playItem")->position(), 0.75f * W, 0.02f * H);
    // The anchor lies near the bottom edge of the button, so the wobble turns it about its foot
    // and not about its middle.
    EXPECT_EQ(host.find("playItem")->anchor(), engine::Vec2(0.5f, 0.1f));
    EXPECT_NEAR_PT(host.find("privacyPolicyItem")->position(), 0.8f * W, 0.1f * H);
    // The background covers the window.
    const engine::Rect bg = host.find("background")->boundingBox();
    EXPECT_NEAR(bg.size.width, W, 0.01);
    EXPECT_NEAR(bg.size.height, H, 0.01);
    // The menus' z-orders: buttons 26, the privacy badge 100.
    EXPECT_EQ(host.find("playItem")->parent()->zOrder(), 26);
    EXPECT_EQ(host.find("privacyPolicyItem")->parent()->zOrder(), 100);
}

// The eyes close at 1.5 s, open at 1.7 s and close again at 3.5 s. Each change is checked on its
// frame and one frame earlier, so a drift of a single frame over the three blinks is caught.
TEST_F(MainMenu, EyesBlinkForOneFifthEveryTwoSeconds) {
    engine::Node* eyes = host.find("eyesClosed");
    const double closes[] = {1.5, 3.5, 5.5};
    for (double t : closes) {
        host.advanceTo(t - kFrame);
        EXPECT_FALSE(eyes->visible()) << t;
        host.advanceTo(t);
        EXPECT_TRUE(eyes->visible()) << t;
        host.advanceTo(t + 0.2 - kFrame);
        EXPECT_TRUE(eyes->visible()) << t;
        host.advanceTo(t + 0.2);
        EXPECT_FALSE(eyes->visible()) << t;
    }
}

TEST_F(MainMenu, TheLogoDropsInBouncesAndFlashes) {
    auto* logo = host.sprite("logo");
    const float W = 768, H = 1024;
    host.advanceTo(0.5 + 0.3);
    EXPECT_NEAR_PT(logo->position(), 0.5f * W, 0.75f * H);
    host.advanceTo(0.9);
    EXPECT_NEAR_PT(logo->position(), 0.5f * W, 0.83f * H);
    host.advanceTo(1.0);
    EXPECT_NEAR_PT(logo->position(), 0.5f * W, 0.78f * H);
    host.advanceTo(1.2 - kFrame);
    EXPECT_EQ(logo->imageName(), "logo.png");
    host.advanceTo(1.2);
    EXPECT_NEAR_PT(logo->position(), 0.5f * W, 0.8f * H);
    EXPECT_EQ(logo->imageName(), "logo-1.png");
    // The size is kept at the first showing of this picture and compared at its next one, so
    // swapping pictures must not let the logo grow or shrink over a cycle.
    const engine::Size size = logo->contentSize();
    host.advanceTo(1.7);
    EXPECT_EQ(logo->imageName(), "logo.png");
    host.advanceTo(2.2);
    EXPECT_EQ(logo->imageName(), "logo-1.png");
    EXPECT_EQ(logo->contentSize(), size);
    // The flashing goes on, but it must not move the logo from its resting place.
    host.advance(3);
    EXPECT_NEAR_PT(logo->position(), 0.5f * W, 0.8f * H);
}

// Both buttons must still be below the window one frame before 0.8 s. The path is then followed
// frame by frame, since its turning points need not fall on a frame.
TEST_F(MainMenu, MoreGamesAndRateUsRiseAfterEightTenths) {
    const float W = 768, H = 1024;
    host.advanceTo(0.8 - kFrame);
    EXPECT_LT(host.centre("moreGamesItem")->y, 0);
    EXPECT_LT(host.centre("rateUsItem")->y, 0);
    // They overshoot to 0.13 H, dip to 0.07 H and settle at 0.1 H, all within 0.495 s.
    float highest = -H, lowestAfterPeak = H;
    // The small margin keeps rounding in the summed frame times from adding an extra pass.
    while (host.now() < 0.8 + 0.495 - 1e-9) {
        host.frame();
        const float y = host.find("moreGamesItem")->position().y;
        if (y > highest) highest = y;
        // The low point counts only once the button has climbed past 0.12 H, which is 122.88 here.
        // Without that condition the start below the window would be taken for the dip.
        if (highest > 0.12f * H && y < lowestAfterPeak) lowestAfterPeak = y;
    }
    // At H = 1024 the peak is 133.12 and the dip 71.68. A tolerance of 10.24 covers the gap
    // between a sampled frame and the true turning point.
    EXPECT_NEAR(highest, 0.13f * H, 0.01f * H);
    EXPECT_NEAR(lowestAfterPeak, 0.07f * H, 0.01f * H);
    // One further frame completes the last movement, after which the resting place can be checked
    // exactly.
    host.frame();
    EXPECT_NEAR_PT(host.find("moreGamesItem")->position(), 0.47f * W, 0.1f * H);
    EXPECT_NEAR_PT(host.find("rateUsItem")->position(), 0.19f * W, 0.1f * H);
}

// At 0.3 s neither button has begun to rise. The results of tapNode are ignored because the taps
// are meant to reach nothing. A press that got through would send a message and stop the siren, so
// both are checked.
TEST_F(MainMenu, MoreGamesAndRateUsCannotBePressedWhileBelowTheWindow) {
    host.advanceTo(0.3);
    const size_t before = host.bridge().sent.size();
    host.tapNode("moreGamesItem");
    host.tapNode("rateUsItem");
    EXPECT_EQ(host.bridge().sent.size(), before);
    EXPECT_EQ(host.audio().count("effect-stop"), 0u);  // the siren goes on
}

// One wobble takes a second: half a second up to 3 degrees and half a second back. It starts every
// 1.2 s, which leaves a rest of 0.2 s. The first runs from 1.2 s to 2.2 s and the second starts at
// 2.4 s, so it stands at about 1.5 degrees a quarter of a second later.
TEST_F(MainMenu, PlayWobblesEveryOnePointTwoSeconds) {
    engine::Node* play = host.find("playItem");
    host.advanceTo(1.2);
    EXPECT_FLOAT_EQ(play->rotation(), 0);
    host.advanceTo(1.7);
    EXPECT_NEAR(play->rotation(), 3, 1e-3);
    host.advanceTo(2.2);
    EXPECT_NEAR(play->rotation(), 0, 1e-3);
    host.advanceTo(2.4 + 0.25);
    EXPECT_NEAR(play->rotation(), 1.5, 0.1);
    // Nine wobbles have run by now. An angle that did not come back fully each time would have
    // added up and would show here.
    host.advanceTo(11.9);  // the wobble of 10.8 s is over, the next starts at 12.0 s
    EXPECT_NEAR(play->rotation(), 0, 1e-3);
}

TEST_F(MainMenu, PlayStopsTheSirenSoundsAndLeavesForThePatientSelection) {
    host.advance(1.0);
    // Read before the tap, because the tap replaces the menu. The id proves that the siren itself
    // is stopped and not some other effect.
    const uint32_t siren = menu()->sirenId;
    host.audio().calls.clear();
    host.bridge().sent.clear();
    ASSERT_TRUE(host.tapNode("playItem"));

    // Only the first three calls are fixed; the next screen may add its own after them. The siren
    // must be silenced before the two button sounds play.
    ASSERT_GE(host.audio().calls.size(), 3u);
    EXPECT_EQ(host.audio().calls[0].op, "effect-stop");
    EXPECT_EQ(host.audio().calls[0].id, siren);
    EXPECT_EQ(host.audio().calls[1].file, "settings-clicked2.mp3");
    EXPECT_EQ(host.audio().calls[2].file, "UI_ButtonPush.mp3");
    ASSERT_GE(host.bridge().sent.size(), 1u);
    // The closing report must be the first message after the tap, ahead of anything the next
    // screen sends, and must carry the same screen name as the opening one.
    EXPECT_EQ(host.bridge().sent[0].message, "finishFlurry");
    EXPECT_EQ(host.bridge().sent[0].params->at("screenName"), "Velkari - Splash");
    const auto replaced = host.sceneEvents("replace");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["to"].get<std::string>(), "CharacterSelect");
    // A fade through black that lasts one second.
    EXPECT_EQ(replaced[0]["duration"].get<double>(), 1.0);
    EXPECT_EQ(replaced[0]["color"], engine::Json::array({0, 0, 0}));
}

// What one button is expected to do. The files in audio are in playing order and count only with
// sound on, while stopsSiren holds for either state of the switch.
struct ButtonCase {
    const char* button;
    std::vector<std::string> audio;  // with sound on
    const char* message;
    bool stopsSiren;
};

// Pairs each button with both states of the sound switch.
class MainMenuButtons : public ::testing::TestWithParam<std::tuple<ButtonCase, bool>> {};

TEST_P(MainMenuButtons, StepsInOrder) {
    const auto& [c, sound] = GetParam();
    GameHost host;
    host.defaults().values["isFirst"] = true;
    host.defaults().values["sound"] = sound;
    host.launch();
    // The rise ends at about 1.3 s. Waiting until 1.5 s also lets the menu's advert request go out
    // before the lists are cleared, so it is not taken for the button's message.
    host.advance(1.5);  // the buttons have risen
    host.audio().calls.clear();
    host.bridge().sent.clear();
    ASSERT_TRUE(host.tapNode(c.button));

    std::vector<std::string> want;
    // The stop comes first and does not depend on the switch. For moreGamesItem with sound on the
    // list has three entries, with sound off just the stop; for privacyPolicyItem it is empty in
    // both cases.
    if (c.stopsSiren) want.push_back("effect-stop");
    if (sound)
        for (const auto& a : c.audio)
            want.push_back("effect-play " + a);
    EXPECT_EQ(host.audioOps(), want);
    ASSERT_EQ(host.bridge().sent.size(), 1u);
    EXPECT_EQ(host.bridge().sent[0].message, c.message);
    EXPECT_FALSE(host.bridge().sent[0].params.has_value());
    EXPECT_EQ(host.screenName(), "HelloWorld");

    // A stopped siren stays stopped, even across a trip to the background.
    host.engine().enterBackground();
    host.engine().enterForeground();
    host.advance(1);
    // The audio list has been kept since the tap, so returning to the foreground must not have
    // started the siren anew.
    EXPECT_EQ(host.audio().count("effect-play", "velkari_siren.mp3"), 0u);
}

// Three buttons by two switch states give six tests, with names such as moreGamesItem_soundOn.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MainMenuButtons,
    ::testing::Combine(
        ::testing::Values(ButtonCase{"moreGamesItem",
                                     {"UI_ButtonPush.mp3", "settings-clicked2.mp3"},
                                     "calMoreGame",
                                     true},
                          ButtonCase{"rateUsItem", {"UI_ButtonPush.mp3"}, "showRatingAlert", true},
                          ButtonCase{"privacyPolicyItem", {}, "calPrivatePolicy", false}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).button) +
               (std::get<1>(info.param) ? "_soundOn" : "_soundOff");
    });

// Uses its own host, as the fixture's clean store would have turned sound on. Of the three audio
// calls that Play makes with sound on, just the stop remains.
TEST(MainMenuSound, PlayWithSoundOffOnlyStopsTheSiren) {
    GameHost host;
    host.defaults().values["isFirst"] = true;
    host.defaults().values["sound"] = false;
    host.launch();
    host.advance(1.0);
    host.audio().calls.clear();
    ASSERT_TRUE(host.tapNode("playItem"));
    EXPECT_EQ(host.audioOps(), (std::vector<std::string>{"effect-stop"}));
}

// The tap comes a second before the advert request is due. Its timer must go with the menu and not
// fire over the next screen.
TEST_F(MainMenu, PlayingEarlyDropsThePendingTimers) {
    host.advanceTo(0.5);
    ASSERT_TRUE(host.tapNode("playItem"));
    host.advance(5);
    EXPECT_EQ(host.screenName(), "CharacterSelect");
    EXPECT_EQ(host.bridge().count("callChartBoast"), 0u);
}

// No closing report is sent on this way out, unlike the one that Play makes.
TEST_F(MainMenu, TheBackKeyEndsTheEngineQuietly) {
    host.advance(0.5);
    const size_t sent = host.bridge().sent.size();
    host.back();
    EXPECT_TRUE(host.engine().hasEnded());
    EXPECT_EQ(host.bridge().sent.size(), sent);
}

TEST_F(MainMenu, ASecondMainMenuOfTheRunDoesNotAskForTheFeedAgain) {
    host.advance(1.6);  // after the first menu's advert request
    // Cleared by hand so that the check below shows the second menu writing it again.
    host.defaults().values["FirstTime"] = false;
    host.engine().replaceScene(game::gameRouter().build(game::ScreenName::MainMenu),
                               {1.0, {0, 0, 0}});
    host.advance(2.0);
    // The first menu cleared shouldDownloadXML when it asked for the feed, so the second finds
    // nothing to ask for. The screen report, the advert request and the siren belong to each menu
    // and therefore count two.
    EXPECT_EQ(host.bridge().count("getInformationOfDevice"), 1u);
    EXPECT_EQ(host.bridge().count("startFlurry"), 2u);
    EXPECT_EQ(host.bridge().count("callChartBoast"), 2u);
    EXPECT_TRUE(host.defaults().getBool("FirstTime"));
    EXPECT_EQ(host.audio().count("effect-play", "velkari_siren.mp3"), 2u);
}

TEST_F(MainMenu, TheDeviceInformationCallBackReachesTheFeedClient) {
    host.advance(0.5);
    // Plays the part of the native side answering the request, with no dictionary attached.
    host.bridge().callSelector("HelloWorldSelectors", "getInformationOfDevice", std::nullopt);
    host.frame();
    EXPECT_EQ(host.logCount("Called from native environment"), 1u);
}

TEST_F(MainMenu, ACallBackAfterTheMenuHasGoneIsDropped) {
    host.advance(0.5);
    ASSERT_TRUE(host.tapNode("playItem"));
    // Outlasts the one-second fade, so the old menu is gone when the answer arrives. The call must
    // be counted as dropped and must not lead to a feed request.
    host.advance(1.5);
    host.bridge().callSelector("HelloWorldSelectors", "getInformationOfDevice", std::nullopt);
    host.frame();
    EXPECT_EQ(host.logCount("Called from native environment"), 0u);
    EXPECT_EQ(host.bridge().droppedCalls, 1);
    EXPECT_TRUE(host.http().requests.empty());
}

}  // namespace
}  // namespace gametest
