// The screens on the windows families own, from the 2:3 small phone to 9:20: every board fits
// the window, every button stays whole and a finger's size, the privacy badge never covers where
// a child taps PLAY, the heart monitor leaves the checklist button free, the tray tabs (even the
// one behind) and the big dropper are a finger's size and still do what they do. On the
// design's 3:4 window the layout is the one drawn for it.

#include <gtest/gtest.h>

#include "engine/scene/Menu.h"
#include "game/app/GameRouter.h"
#include "game/scenes/Settings.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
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

// The tab pictures are clear over the left 30 of their 210 units: only that may lie past the
// window's left edge.
constexpr float kTabClearShare = 30.0f / 210.0f;

// How far the tab behind reaches under the one in front, as a share of the front one's width.
float tabOverlapShare(const engine::Rect& front, const engine::Rect& back) {
    return (front.maxX() - back.minX()) / front.size.width;
}

TEST_P(OnEveryWindow, TheTabsEvenTheOneBehindAreAFingersSizeAndSwitchTheTrays) {
    const engine::Size w = GetParam();
    float designOverlap = 0;
    {
        OpenRoom design;
        design.pressContinue();
        designOverlap = tabOverlapShare(worldBox(design.view().basicButton()),
                                        worldBox(design.view().advanceButton()));
    }
    OpenRoom r(1, 1, true, w);
    r.pressContinue();
    const RoomView s = r.view();
    const auto expectPair = [&](const engine::Node* front, const engine::Node* back) {
        const engine::Rect f = worldBox(front), b = worldBox(back);
        EXPECT_GE(b.size.height, Utils::kFingerPx - 0.01f);
        // Visibly the one behind: smaller by the design's share.
        EXPECT_NEAR(b.size.height / f.size.height, 0.75f, 1e-4f);
        for (const engine::Rect& t : {f, b}) {
            EXPECT_LE(t.maxX(), w.width + 0.01f);
            EXPECT_LE(t.maxY(), w.height + 0.01f);
            EXPECT_GE(t.minX() + kTabClearShare * t.size.width, -0.01f);
        }
        // As the design draws them: the one behind to the right and a little higher, under the
        // front one by the same share of its width, its middle clear for a finger.
        EXPECT_GT(b.midX(), f.midX());
        EXPECT_GT(b.maxY(), f.maxY());
        EXPECT_NEAR(tabOverlapShare(f, b), designOverlap, 0.02f);
        EXPECT_FALSE(f.contains({b.midX(), b.midY()}));
    };
    {
        SCOPED_TRACE("Basic in front");
        expectPair(s.basicButton(), s.advanceButton());
    }
    // The basic tasks done, a tap on the tab behind brings the advanced tray.
    s.setDue(game::Trays::kNoTask);
    r.host.tap({worldBox(s.advanceButton()).midX(), worldBox(s.advanceButton()).midY()});
    r.host.advance(0.6);
    EXPECT_TRUE(s.advanceTrayShown());
    EXPECT_NEAR_PT(s.advanceTray()->position(), s.advanceTrayHome().x, s.advanceTrayHome().y);
    {
        SCOPED_TRACE("Advance in front");
        expectPair(s.advanceButton(), s.basicButton());
    }
    // A basic task due again, the tab now behind brings the basic tray back.
    s.setDue(3);
    r.host.tap({worldBox(s.basicButton()).midX(), worldBox(s.basicButton()).midY()});
    r.host.advance(0.6);
    EXPECT_TRUE(s.basicTrayShown());
    EXPECT_NEAR_PT(s.basicTray()->position(), s.basicTrayHome().x, s.basicTrayHome().y);
    {
        SCOPED_TRACE("Basic in front again");
        expectPair(s.basicButton(), s.advanceButton());
    }
}

// The room with the big dropper over the patient's left eye, and its picture's share of the
// patient's height.
struct DropperUp : OpenRoom {
    explicit DropperUp(engine::Size window) : OpenRoom(1, 1, true, window) {
        pressContinue();
        onlyTask(2);
        game::EyeDropsTask& task = drops(*room);
        host.down(centreOf(task.button));
        // Just inside the mark's outer edge, so the dropper meets that eye only.
        const engine::Rect m = game::helping::childRect(view().patient(), task.leftEyeDropTarget);
        host.move({m.minX() - 0.5f * view().currentTool()->boundingBox().size.width + 2, m.midY()});
        host.advance(0.2);  // the big dropper settles
    }
    float pictureShare() {
        return worldBox(drops(*room).dropperMenuItem->normalImage()).size.height /
               worldBox(view().patient()).size.height;
    }
};

TEST_P(OnEveryWindow, TheBigDropperIsAFingerWideAndSqueezesADropOntoTheEye) {
    const engine::Size w = GetParam();
    float designShare = 0;
    {
        DropperUp design({768, 1024});
        designShare = design.pictureShare();
    }
    DropperUp r(w);
    game::EyeDropsTask& task = drops(*r.room);
    ASSERT_TRUE(task.dropperMenuItem->visible());
    const engine::Rect touch = worldBox(task.dropperMenuItem);
    const engine::Rect picture = worldBox(task.dropperMenuItem->normalImage());
    EXPECT_GE(touch.size.width, Utils::kFingerPx - 0.01f);
    EXPECT_GE(touch.size.height, Utils::kFingerPx - 0.01f);
    EXPECT_TRUE(insideWindow(touch, w));
    // Only the touch area grows: the picture keeps its size beside the patient, in the middle
    // of it.
    EXPECT_NEAR(r.pictureShare(), designShare, 1e-3f);
    EXPECT_NEAR(picture.midX(), touch.midX(), 0.01f);
    EXPECT_NEAR(picture.midY(), touch.midY(), 0.01f);

    // A finger at the touch area's edge (beside the picture on a small phone) squeezes, and the
    // drop falls from the nozzle, by the picture's lower left (not the touch area's), onto the
    // eye.
    r.host.tap({touch.minX() + 1, picture.minY() + 0.25f * picture.size.height});
    EXPECT_EQ(task.dropCount, 1);
    EXPECT_EQ(task.leftEyeDropTarget->opacity(), 170);
    const auto fallen = r.host.findAll("drop");
    ASSERT_EQ(fallen.size(), 1u);
    const engine::Vec2 drop = fallen[0]->parent()->toWorld(fallen[0]->position());
    EXPECT_NEAR(drop.x - picture.minX(), Utils::getWidth(30), 0.01f);
    EXPECT_NEAR(drop.y - picture.minY(), Utils::getHeight(10), 0.01f);
    const engine::Rect eye = worldBox(task.leftEyeDropTarget);
    EXPECT_TRUE(eye.contains(drop))
        << drop.x << ", " << drop.y << " not on the eye " << eye.minX() << ".." << eye.maxX()
        << ", " << eye.minY() << ".." << eye.maxY();
}

}  // namespace
}  // namespace gametest
