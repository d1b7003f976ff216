// The eye drops: the dragged dropper at an eye brings the big dropper over it with the room's
// touch off; three squeezes fade the mark, the fourth removes it and puts the dropper back.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/support/helping.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::TreatmentScene;
using game::Utils;

struct Drops : OpenRoom {
    explicit Drops(bool sound = true, engine::Size window = {768, 1024})
        : OpenRoom(1, 1, sound, window) {
        pressContinue();
        onlyTask(2);  // the wash is not the subject here
    }
    engine::Vec2 eye(bool left) {
        return centreOf(left ? drops(*room).leftEyeDropTarget : drops(*room).rightEyeDropTarget);
    }
    // A dropper point that meets only that eye's mark: just inside its outer edge (the dropper
    // is wider than the gap between the eyes).
    engine::Vec2 outerSideOf(bool left) {
        const engine::Rect m =
            game::helping::childRect(view().patient(), left ? drops(*room).leftEyeDropTarget
                                                            : drops(*room).rightEyeDropTarget);
        const float half = 0.5f * view().currentTool()->boundingBox().size.width;
        return {left ? m.minX() - half + 2 : m.maxX() + half - 2, m.midY()};
    }
    void takeDropper() { host.down(centreOf(drops(*room).button)); }
    // Takes the dropper and brings it to the eye; touch goes off, so the finger never lifts.
    void dropperTo(bool left) {
        takeDropper();
        host.move(outerSideOf(left));
        host.advance(0.2);  // the big dropper settles
    }
    void squeeze() { ASSERT_TRUE(host.tapNode("dropperMenuItem")); }
    size_t drips() {
        const auto ops = host.audioOps();
        return std::count(ops.begin(), ops.end(), "effect-play ch_eyedrops_once_2.mp3");
    }
};

TEST(EyeDrops, TheDropperAtAnEyeBringsTheBigDropperOverIt) {
    struct Case {
        bool left;
        float from, to;
    };
    for (const Case c : {Case{true, 0.85f, 0.88f}, Case{false, 1.15f, 1.1f}}) {
        Drops d;
        const RoomView s = d.view();
        game::EyeDropsTask& task = drops(s);
        d.takeDropper();
        ASSERT_NE(task.dropArrow, nullptr);
        engine::Sprite* dropper = s.currentTool();
        d.host.move(d.outerSideOf(c.left));
        const engine::Vec2 pp = s.patient()->position();
        EXPECT_FALSE(dropper->visible()) << c.left;
        EXPECT_TRUE(task.dropperMenuItem->visible());
        EXPECT_NEAR_PT(task.dropperMenuItem->position(), c.from * pp.x,
                       pp.y + Utils::getHeight(450));
        EXPECT_FALSE(s.room().isTouchEnabled());
        EXPECT_EQ(task.leftEyeDone, c.left);
        EXPECT_EQ(task.rightEyeDone, !c.left);
        d.host.advance(0.2);
        EXPECT_NEAR_PT(task.dropperMenuItem->position(), c.to * pp.x, pp.y + Utils::getHeight(350));
        // The eye counts for the checklist before any drop falls; the task is still due.
        EXPECT_FALSE(s.room().taskFinished(2));
        EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));
        // The arrow stays up: this touch gets no release.
        EXPECT_TRUE(task.dropArrow->visible());
    }
}

TEST(EyeDrops, ThreeDropsFadeTheMarkAndTheFourthTapTakesItAway) {
    Drops d;
    const RoomView s = d.view();
    game::EyeDropsTask& task = drops(s);
    d.dropperTo(true);
    const size_t drips = d.drips();
    const uint8_t opacities[] = {170, 85, 0};
    for (int tap = 0; tap < 3; ++tap) {
        d.squeeze();
        EXPECT_EQ(d.drips(), drips + tap + 1) << tap;
        EXPECT_EQ(task.dropCount, tap + 1);
        EXPECT_EQ(task.leftEyeDropTarget->opacity(), opacities[tap]) << tap;
        EXPECT_EQ(task.rightEyeDropTarget->opacity(), 255) << tap;
        const auto drops = d.host.findAll("drop");
        ASSERT_EQ(drops.size(), size_t(tap + 1));
        engine::Node* drop = drops.back();
        EXPECT_EQ(drop->parent(), &s.room());
        EXPECT_EQ(drop->tag(), 10);
        const engine::Vec2 at = task.dropperMenuItem->position();
        const engine::Size box = task.dropperMenuItem->boundingBox().size;
        EXPECT_NEAR_PT(drop->position(), at.x - 0.5f * box.width + Utils::getWidth(30),
                       at.y - 0.5f * box.height + Utils::getHeight(10));
        EXPECT_TRUE(drop->visible());
        d.host.advance(0.15);
        EXPECT_FALSE(drop->visible()) << tap;  // hidden, left in the scene
        EXPECT_FALSE(s.room().isTouchEnabled());
    }
    d.squeeze();
    EXPECT_EQ(d.drips(), drips + 4);
    EXPECT_EQ(d.host.findAll("drop").size(), 3u);
    EXPECT_NEAR_PT(task.leftEyeDropTarget->position(), s.winSize().width,
                   -0.5f * s.winSize().height);
    EXPECT_NE(task.rightEyeDropTarget->position().y, -0.5f * s.winSize().height);
    EXPECT_FALSE(task.dropArrow->visible());
    EXPECT_EQ(task.dropCount, 0);
    EXPECT_TRUE(task.button->visible());
    EXPECT_FALSE(s.emptySlot()->visible());
    EXPECT_TRUE(s.room().isTouchEnabled());
    EXPECT_FALSE(task.dropperMenuItem->visible());
    EXPECT_FALSE(s.toolInUse());
    // One eye only: still due, no star.
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));
    EXPECT_EQ(d.host.find("completionStar"), nullptr);
}

TEST(EyeDrops, TheSecondEyeInASecondRoundCompletesTheTask) {
    Drops d;
    const RoomView s = d.view();
    game::EyeDropsTask& task = drops(s);
    const engine::Vec2 eyes[] = {d.eye(true), d.eye(false)};
    d.dropperTo(true);
    for (int i = 0; i < 4; ++i)
        d.squeeze();
    // The first touch on the button finds the dropper unarmed; its end arms it again.
    d.takeDropper();
    EXPECT_EQ(d.host.findAll("tool").size(), 1u);
    EXPECT_FALSE(s.basicToolArmed()[1]);
    d.host.up(d.centreOf(task.button));
    EXPECT_TRUE(s.basicToolArmed()[1]);
    d.dropperTo(false);
    EXPECT_EQ(d.host.findAll("tool").size(), 2u);
    EXPECT_TRUE(s.room().taskFinished(2));  // both eyes reached, before the drops
    for (int i = 0; i < 3; ++i)
        d.squeeze();
    // The left mark, off the picture, fades on with the right one's drops.
    EXPECT_EQ(task.leftEyeDropTarget->opacity(), static_cast<uint8_t>(0 - 3 * 85));
    EXPECT_EQ(task.rightEyeDropTarget->opacity(), 0);
    EXPECT_EQ(d.host.find("completionStar"), nullptr);
    const size_t fireworks = d.host.findAll("fireworks").size();
    d.squeeze();
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, false, true, false, false}));
    engine::Node* star = d.host.find("completionStar");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->parent(), s.basicTray());
    EXPECT_EQ(d.host.findAll("fireworks").size(), fireworks + 1);
    EXPECT_NEAR_PT(task.rightEyeDropTarget->position(), s.winSize().width,
                   -0.5f * s.winSize().height);

    // Afterwards the hidden dropper drags over the old places and nothing comes back.
    d.host.up({0, 0});
    for (const engine::Vec2 p : eyes) {
        d.host.down({600, 80});
        d.host.move(p);
        EXPECT_TRUE(s.room().isTouchEnabled());
        EXPECT_FALSE(task.dropperMenuItem->visible());
        d.host.up(p);
    }
    EXPECT_EQ(d.host.findAll("completionStar").size(), 1u);
}

TEST(EyeDrops, ADropperOverBothEyesTreatsBothInOneRound) {
    Drops d;
    const RoomView s = d.view();
    game::EyeDropsTask& task = drops(s);
    d.takeDropper();
    // A dropper wide enough to cover both marks at once.
    s.currentTool()->setScale(20 * s.currentTool()->scale());
    const engine::Vec2 l = d.eye(true), r = d.eye(false);
    d.host.move({0.5f * (l.x + r.x), 0.5f * (l.y + r.y)});
    EXPECT_TRUE(task.leftEyeDone);
    EXPECT_TRUE(task.rightEyeDone);
    d.host.advance(0.2);
    const engine::Vec2 pp = s.patient()->position();
    EXPECT_NEAR_PT(task.dropperMenuItem->position(), 1.1f * pp.x, pp.y + Utils::getHeight(350));
    for (int i = 0; i < 4; ++i)
        d.squeeze();
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, false, true, false, false}));
    EXPECT_EQ(d.host.findAll("completionStar").size(), 1u);
}

TEST(EyeDrops, WhileTheBigDropperIsUpOnlyMenusAnswer) {
    for (bool sound : {true, false}) {
        Drops d(sound);
        const RoomView s = d.view();
        game::EyeDropsTask& task = drops(s);
        d.dropperTo(true);
        engine::Sprite* dropper = s.currentTool();
        d.host.advance(1.0);  // the pick-up's jelly is over
        // The room ignores the touch: the dropper's button is not even jellied.
        d.host.tap(d.centreOf(task.button));
        EXPECT_EQ(s.currentTool(), dropper);
        EXPECT_FALSE(task.button->isRunningAnyAction());
        for (int i = 0; i < 4; ++i)
            d.squeeze();
        // Every tap drips when the sound is on, the fourth too; none when it is off.
        EXPECT_EQ(d.drips(), sound ? 4u : 0u) << sound;
        EXPECT_TRUE(s.room().isTouchEnabled());
    }
}

// The world box of a node's content.
engine::Rect worldBox(const engine::Node* n) {
    return n->nodeToWorld().applyToRect(engine::Rect({0, 0}, n->contentSize()));
}

// On every window the arrow stands over the eye still to treat, its tip on the eye's mark, and
// the big dropper's tip comes down on the mark, as on the design window.
TEST(EyeDrops, TheArrowAndTheDropperMeetTheEyeOnEveryWindow) {
    for (const engine::Size window : {engine::Size{768, 1024}, engine::Size{720, 1280},
                                      engine::Size{1080, 1920}, engine::Size{320, 480}}) {
        SCOPED_TRACE(::testing::Message() << window.width << "x" << window.height);
        for (const bool left : {true, false}) {
            Drops d(true, window);
            game::EyeDropsTask& task = drops(*d.room);
            if (!left) task.leftEyeDone = true;  // the arrow goes to the eye still to treat
            d.takeDropper();
            ASSERT_NE(task.dropArrow, nullptr);
            const engine::Rect mark =
                worldBox(left ? task.leftEyeDropTarget : task.rightEyeDropTarget);
            const engine::Rect arrow = worldBox(task.dropArrow);
            EXPECT_NEAR(arrow.midX(), mark.midX(), 1.0f) << left;
            EXPECT_GT(arrow.minY(), mark.minY()) << left;
            EXPECT_LT(arrow.minY(), mark.maxY()) << left;
            d.host.up(d.centreOf(task.button));
            d.host.advance(0.1);
            task.leftEyeDone = false;
            d.dropperTo(left);
            const engine::Rect dropper = worldBox(task.dropperMenuItem);
            EXPECT_GT(dropper.minY(), mark.minY()) << left;
            EXPECT_LT(dropper.minY(), mark.maxY()) << left;
        }
    }
}

}  // namespace
}  // namespace gametest
