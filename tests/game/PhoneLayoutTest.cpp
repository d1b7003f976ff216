// The screens on the windows families own, from the 2:3 small phone to 9:20: every board fits
// the window, every button stays whole and a finger's size, the privacy badge never covers where
// a child taps PLAY, and the heart monitor leaves the checklist button free. On the design's
// 3:4 window the layout is the one drawn for it.

#include <gtest/gtest.h>

#include "game/app/GameRouter.h"
#include "game/scenes/Settings.h"
#include "game/support/Utils.h"
#include "game/treatment/StethoscopeTask.h"
#include "tests/game/DeviceWindows.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::Utils;

class OnEveryWindow : public ::testing::TestWithParam<engine::Size> {};

INSTANTIATE_TEST_SUITE_P(Devices, OnEveryWindow, ::testing::ValuesIn(kDeviceWindows),
                         [](const auto& info) { return windowName(info.param); });

// The height a button is drawn at, and a finger's.
void expectFingerSized(const engine::Node* button) {
    EXPECT_GE(worldBox(button).size.height, Utils::kFingerPx - 0.01f) << button->name();
}

TEST_P(OnEveryWindow, TheMainMenusLogoFitsAndTheBadgeLeavesPlayToTheChild) {
    const engine::Size w = GetParam();
    GameHost host(w);
    host.launch();
    host.advanceTo(3.0);  // the logo has dropped in, the buttons have risen
    const engine::Node* logo = host.find("logo");
    const engine::Rect logoBox = worldBox(logo);
    EXPECT_TRUE(insideWindow(logoBox, w));
    EXPECT_LE(logoBox.size.width, Utils::kBoardShare * w.width + 0.01f);

    const engine::Node* badge = host.find("privacyPolicyItem");
    const engine::Node* play = host.find("playItem");
    expectFingerSized(badge);
    const engine::Rect badgeBox = worldBox(badge);
    const engine::Rect playBox = worldBox(play);
    EXPECT_TRUE(insideWindow(badgeBox, w));
    // A badge on the button, or clear of it: never half over its edge.
    EXPECT_TRUE(insideRect(badgeBox, playBox) || !badgeBox.intersects(playBox));
    EXPECT_FALSE(badgeBox.contains({playBox.midX(), playBox.midY()}));
    // So the middle of PLAY plays.
    ASSERT_TRUE(host.tapNode("playItem"));
    EXPECT_EQ(host.bridge().count("calPrivatePolicy"), 0u);
    EXPECT_EQ(host.bridge().count("finishFlurry"), 1u);
}

TEST(MainMenuOnTheDesignWindow, KeepsTheLogoAndBadgeAsDrawn) {
    GameHost host;
    host.launch();
    host.advanceTo(3.0);
    const float mean = (768.0f / 728 + 1.0f) / 2;
    EXPECT_FLOAT_EQ(host.find("logo")->scale(), mean);
    EXPECT_FLOAT_EQ(host.find("privacyPolicyItem")->scale(), mean);
    EXPECT_NEAR_PT(host.find("privacyPolicyItem")->position(), 0.8f * 768, 0.1f * 1024);
}

TEST_P(OnEveryWindow, TheSettingsButtonsAreWholeAndAFingersSize) {
    const engine::Size w = GetParam();
    GameHost host(w);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(game::Settings::create(game::gameRouter()));
    host.run(scene);
    ASSERT_TRUE(host.tapNode("settingsButton"));
    host.advance(0.3);
    engine::Rect above;
    for (const char* name : {"settingsButton", "soundButton", "homeButton"}) {
        SCOPED_TRACE(name);
        const engine::Node* button = host.find(name);
        ASSERT_NE(button, nullptr);
        expectFingerSized(button);
        const engine::Rect box = worldBox(button);
        EXPECT_TRUE(insideWindow(box, w));
        // The column keeps its buttons apart.
        if (above.size.width > 0) {
            EXPECT_LE(box.maxY(), above.minY() + 0.01f);
        }
        above = box;
    }
}

TEST_P(OnEveryWindow, TheChecklistFitsAndItsCloseButtonIsAFingersSize) {
    const engine::Size w = GetParam();
    OpenRoom r(1, 1, true, w);
    r.pressContinue();
    ASSERT_TRUE(r.host.tapNode("checklistButton"));
    r.host.advance(0.3);
    EXPECT_TRUE(insideWindow(worldBox(r.view().checklistChart()), w));
    const engine::Node* close = r.host.find("checklistCloseButton");
    expectFingerSized(close);
    EXPECT_TRUE(insideWindow(worldBox(close), w));
    // It still closes.
    ASSERT_TRUE(r.host.tapNode("checklistCloseButton"));
    EXPECT_FALSE(r.view().checklistOpen());
}

TEST_P(OnEveryWindow, TheHeartMonitorStandsWholeAndClearOfTheChecklistButton) {
    const engine::Size w = GetParam();
    OpenRoom r(1, 1, true, w);
    game::StethoscopeTask& task = stethoscope(*r.room);
    task.MoveStethescopeMachine();
    r.host.advance(0.45);  // in, and resting
    const engine::Rect monitor = worldBox(task.stethoscopeMachine);
    EXPECT_TRUE(insideWindow(monitor, w));
    EXPECT_FALSE(monitor.intersects(worldBox(r.view().checklistButton())));
    // The heart swells to 1.2 of its resting size and stays on the monitor.
    const engine::Rect heart = worldBox(task.heart);
    const engine::Vec2 c{heart.midX(), heart.midY()};
    const engine::Size swollen{1.2f * heart.size.width, 1.2f * heart.size.height};
    EXPECT_TRUE(
        insideRect({{c.x - swollen.width / 2, c.y - swollen.height / 2}, swollen}, monitor));
}

}  // namespace
}  // namespace gametest
