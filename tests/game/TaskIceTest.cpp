// The ice pack: the first movement makes the bar and blocks the other tools; each movement
// over the fever mark fades it one step; the 256th completes the task and sends the mark out
// of reach. Let go before that, the pack stays on the patient.

#include <gtest/gtest.h>

#include "game/support/helping.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::helping;
using game::TreatmentScene;

struct Ice : OpenRoom {
    Ice() : OpenRoom(1, 1) {
        pressContinue();
        enterAdvanced();
        onlyTask(8);
    }
    void take() { host.down(centreOf(ice(*room).button)); }
    engine::Vec2 onMark() { return centreOf(ice(*room).iceFever); }
    void rub(int times) {
        const engine::Vec2 p = onMark();
        for (int i = 0; i < times; ++i)
            host.move(p);
    }
};

TEST(Ice, ALetGoWithoutMovingLeavesThePackOutButCountsAndBlocksNothing) {
    Ice t;
    const RoomView s = t.view();
    game::IceTask& task = ice(s);
    t.take();
    ASSERT_NE(task.iceArrow, nullptr);
    EXPECT_EQ(task.iceArrow->parent(), s.patient());
    const engine::Vec2 mark = task.iceFever->position();
    EXPECT_NEAR_PT(task.iceArrow->position(), mark.x, mark.y + game::Utils::getHeight(50));
    engine::Sprite* pack = s.currentTool();
    const engine::Vec2 at = pack->position();
    t.host.up(at);
    EXPECT_TRUE(pack->visible());
    EXPECT_NEAR_PT(pack->position(), at.x, at.y);
    EXPECT_FALSE(task.button->visible());
    EXPECT_TRUE(s.emptySlot()->visible());
    EXPECT_TRUE(task.iceArrow->visible());
    EXPECT_FALSE(s.toolInUse());
    EXPECT_FALSE(task.iceBarCreated);
    EXPECT_EQ(s.progressBorder(), nullptr);
    EXPECT_EQ(task.iceFeverLeft, 255);
}

TEST(Ice, MovesAwayCountNothingButMakeTheBarOnceAndKeepThePackOnThePatient) {
    Ice t;
    const RoomView s = t.view();
    game::IceTask& task = ice(s);
    t.take();
    engine::Sprite* pack = s.currentTool();
    t.host.move(kAway);
    ASSERT_FALSE(helping::childCollision(s.patient(), task.iceFever, pack));
    EXPECT_TRUE(s.toolInUse());
    EXPECT_TRUE(task.iceBarCreated);
    ASSERT_NE(s.progressBar(), nullptr);
    EXPECT_FLOAT_EQ(s.progressBar()->percentage(), 0);
    EXPECT_EQ(task.iceFeverLeft, 255);
    t.rub(3);
    t.host.up(kAway);
    EXPECT_EQ(t.host.findAll("progressBorder").size(), 1u);
    EXPECT_TRUE(pack->visible());
    EXPECT_TRUE(s.toolInUse());
    EXPECT_TRUE(task.iceArrow->visible());
    // Every button only jellies now, the ice pack's too; a drag brings the pack back.
    t.host.advance(1.0);
    t.take();
    EXPECT_EQ(s.currentTool(), pack);
    EXPECT_TRUE(task.button->isRunningAnyAction());
    t.host.up(t.centreOf(task.button));
    t.host.down(kAway);
    t.rub(2);
    EXPECT_NEAR_PT(pack->position(), t.onMark().x, t.onMark().y);
    EXPECT_EQ(task.iceFeverLeft, 250);  // the count was kept
    EXPECT_EQ(task.iceFever->opacity(), 250);
    EXPECT_EQ(t.host.findAll("progressBorder").size(), 1u);
}

TEST(Ice, The256thRubCompletesAndTheMarkGoesOutOfReach) {
    Ice t;
    const RoomView s = t.view();
    game::IceTask& task = ice(s);
    t.take();
    engine::Sprite* pack = s.currentTool();
    struct Stage {
        int rubs;  // in all
        int opacity;
        float bar;
    };
    int done = 0;
    for (const Stage& st : {Stage{1, 254, 0.4f}, Stage{250, 5, 100}, Stage{255, 0, 100}}) {
        t.rub(st.rubs - done);
        done = st.rubs;
        EXPECT_EQ(task.iceFever->opacity(), st.opacity) << st.rubs;
        EXPECT_EQ(task.iceFeverLeft, 255 - st.rubs);
        EXPECT_NEAR(s.progressBar()->percentage(), st.bar, 1e-3) << st.rubs;
        EXPECT_TRUE(task.iceFever->visible());
        EXPECT_FALSE(task.iceDone);
    }
    const size_t fireworks = t.host.findAll("fireworks").size();
    const engine::Vec2 wasAt = t.onMark();
    t.rub(1);
    EXPECT_TRUE(task.iceDone);
    EXPECT_TRUE(s.room().taskFinished(8));
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, false, false, true, false}));
    EXPECT_EQ(t.host.findAll("fireworks").size(), fireworks + 2);  // at the finger, at the star
    EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
    EXPECT_FALSE(task.iceFever->visible());
    EXPECT_NEAR_PT(task.iceFever->position(), s.winSize().width, -0.5f * s.winSize().height);
    EXPECT_FALSE(pack->visible());
    EXPECT_TRUE(task.button->visible());
    EXPECT_FALSE(s.emptySlot()->visible());
    EXPECT_FALSE(s.toolInUse());
    EXPECT_EQ(s.progressBorder(), nullptr);
    EXPECT_EQ(t.host.find("progressBorder"), nullptr);
    t.host.up(kAway);
    EXPECT_FALSE(task.iceArrow->visible());
    EXPECT_FALSE(pack->visible());

    // Later drags of the hidden pack, over where the mark was or anywhere on the screen, count
    // nothing: no finger reaches the mark now.
    t.host.down(kAway);
    for (int i = 0; i < 5; ++i)
        t.host.move(wasAt);
    for (float y = 0; y <= s.winSize().height; y += 64)
        for (float x = 0; x <= s.winSize().width; x += 64)
            t.host.move({x, y});
    // Not even a move onto the parked mark itself, off screen, counts again.
    t.host.move(s.patient()->toWorld(task.iceFever->position()));
    EXPECT_EQ(task.iceFeverLeft, -1);
    EXPECT_EQ(t.host.find("progressBorder"), nullptr);
    EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
    t.host.up(kAway);
    EXPECT_FALSE(s.toolInUse());
    t.take();  // no longer the due task's
    EXPECT_EQ(s.currentTool(), pack);
}

}  // namespace
}  // namespace gametest
