// The tweezers: the germs wriggle through their pictures, the tip takes one germ at a time, the
// dish slides in while a germ is held and out 0.1 s after the drop; four germs in the dish
// complete the task on the next movement.

#include <gtest/gtest.h>

#include "game/support/helping.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

constexpr double kFrameTime = 1.0 / 60.0;

using game::helping;
using game::TreatmentScene;

struct Tweezers : OpenRoom {
    Tweezers() {
        pressContinue();
        onlyTask(4);  // the earlier tasks are not the subject here
    }
    void take() { host.down(centreOf(tweezers(*room).button)); }
    // Where the tweezers must stand for their tip to be on the point.
    engine::Vec2 tipAt(engine::Vec2 p) {
        engine::Sprite* t = view().currentTool();
        const engine::Vec2 tip = t->toWorld(tweezers(*room).tweezerTip->position());
        const engine::Vec2 at = t->position();
        return {p.x - (tip.x - at.x), p.y - (tip.y - at.y)};
    }
    void pickGerm(int k) { host.move(tipAt(centreOf(tweezers(*room).germ[k]))); }
    engine::Vec2 dish() { return centreOf(tweezers(*room).trayTarget); }
    // Takes germ k and drops it in the dish, then lets the dish go home.
    void germToDish(int k) {
        pickGerm(k);
        host.advance(0.25);
        host.move(dish());
        host.advance(0.35);
    }
};

TEST(Tweezers, ThePickUpPutsAVisibleTipOnTheTweezers) {
    Tweezers t;
    t.take();
    const RoomView s = t.view();
    game::TweezersTask& task = tweezers(s);
    ASSERT_NE(task.tweezerTip, nullptr);
    EXPECT_EQ(task.tweezerTip->parent(), s.currentTool());
    EXPECT_TRUE(task.tweezerTip->visible());
    EXPECT_FLOAT_EQ(task.tweezerTip->scale(), 0.25f);
    const engine::Size c = s.currentTool()->contentSize();
    EXPECT_NEAR_PT(task.tweezerTip->position(), 0.2f * c.width, 0.9f * c.height);
    EXPECT_EQ(imageOf(s.currentTool()), "tweezer_1.png");
}

TEST(Tweezers, AGermTakenBringsTheDishAndTheDropSendsItBack) {
    Tweezers t;
    const RoomView s = t.view();
    game::TweezersTask& task = tweezers(s);
    const float W = s.winSize().width, H = s.winSize().height;
    t.take();
    t.pickGerm(2);
    EXPECT_TRUE(task.germCarried);
    EXPECT_EQ(task.germTaken, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(task.germPicked, (std::array<bool, 4>{}));
    EXPECT_FALSE(task.germ[2]->visible());
    EXPECT_NEAR_PT(task.germ[2]->position(), W, -1.9f * H);
    EXPECT_EQ(imageOf(s.currentTool()), "tweezer_prickBug_4.png");
    EXPECT_TRUE(task.trayOut);
    EXPECT_TRUE(s.toolInUse());
    EXPECT_FALSE(task.trayGerm->visible());
    t.host.advance(0.1);
    EXPECT_NEAR_PT(task.tweezerTray->position(), 0.68f * W, 0.2f * H);
    t.host.advance(0.1);
    EXPECT_NEAR_PT(task.tweezerTray->position(), 0.7f * W, 0.2f * H);

    // Held, not yet in the dish: no tick.
    EXPECT_FALSE(s.room().taskFinished(4));
    t.host.move(t.dish());
    EXPECT_FALSE(task.germCarried);
    EXPECT_EQ(task.germPicked, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_TRUE(task.trayGerm->visible());
    EXPECT_EQ(imageOf(s.currentTool()), "tweezer_2.png");
    EXPECT_TRUE(task.trayOut);
    t.host.advance(0.1);
    EXPECT_FALSE(task.trayOut);
    EXPECT_FALSE(s.toolInUse());
    t.host.advance(0.2);
    EXPECT_NEAR_PT(task.tweezerTray->position(), 1.7f * W, 0.2f * H);
    // The germ stays in the parked dish; the tweezers keep their after-drop picture.
    EXPECT_TRUE(task.trayGerm->visible());
    t.host.move(kAway);
    EXPECT_EQ(imageOf(s.currentTool()), "tweezer_2.png");

    // The next germ hides the dish's germ as the dish comes in again.
    t.pickGerm(0);
    EXPECT_FALSE(task.trayGerm->visible());
    EXPECT_EQ(imageOf(s.currentTool()), "tweezer_prickBug_4.png");
}

TEST(Tweezers, TwoGermsUnderTheTipGiveOnlyTheFirstAndAHeldGermBlocksTheDish) {
    Tweezers t;
    const RoomView s = t.view();
    game::TweezersTask& task = tweezers(s);
    // Germ 4 on top of germ 2: the one earlier in order is taken.
    task.germ[3]->setPosition(task.germ[1]->position());
    t.take();
    t.pickGerm(1);
    EXPECT_EQ(task.germTaken, (std::array<bool, 4>{false, true, false, false}));
    EXPECT_TRUE(task.germ[3]->visible());
    t.host.advance(0.25);

    // Germ 4 moved so the tip meets it while the tweezers are over the dish: the movement
    // stops before the dish.
    const engine::Vec2 over = t.dish();
    s.currentTool()->setPosition(over);
    const engine::Vec2 tip = s.currentTool()->toWorld(task.tweezerTip->position());
    task.germ[3]->setPosition(s.patient()->toNode(tip));
    ASSERT_TRUE(helping::childCollision(task.tweezerTray, task.trayTarget, s.currentTool()));
    t.host.move(over);
    EXPECT_TRUE(task.germCarried);
    EXPECT_EQ(task.germPicked, (std::array<bool, 4>{}));
    EXPECT_EQ(task.germTaken, (std::array<bool, 4>{false, true, false, false}));
    EXPECT_FALSE(task.trayGerm->visible());
    // Without the other germ there, the same place drops the held one.
    task.germ[3]->setPosition(-1000, -1000);
    t.host.move(over);
    EXPECT_EQ(task.germPicked, (std::array<bool, 4>{false, true, false, false}));
}

TEST(Tweezers, WhileTheDishIsOutTheButtonOnlyJelliesAndTheTweezersStay) {
    Tweezers t;
    const RoomView s = t.view();
    game::TweezersTask& task = tweezers(s);
    t.take();
    engine::Sprite* tweezers = s.currentTool();
    t.pickGerm(0);
    t.host.up(kAway);
    EXPECT_TRUE(tweezers->visible());
    EXPECT_FALSE(task.button->visible());
    EXPECT_TRUE(s.emptySlot()->visible());
    t.host.advance(1.0);
    t.host.down(t.centreOf(s.emptySlot()));
    EXPECT_EQ(s.currentTool(), tweezers);
    EXPECT_EQ(t.host.findAll("tool").size(), 1u);
    EXPECT_TRUE(task.button->isRunningAnyAction());
    EXPECT_EQ(t.face(), t.faceOf("character-%d-scrad.png"));
    // The next drag takes them up again and drops the germ.
    t.host.move(t.dish());
    EXPECT_EQ(task.germPicked, (std::array<bool, 4>{true, false, false, false}));
    t.host.up(t.dish());
    t.host.advance(0.3);
    // With the dish parked a release puts them away.
    t.host.down(kAway);
    t.host.up(kAway);
    EXPECT_FALSE(tweezers->visible());
    EXPECT_TRUE(task.button->visible());
}

TEST(Tweezers, FourGermsInTheDishCompleteOnTheNextMovement) {
    Tweezers t;
    const RoomView s = t.view();
    game::TweezersTask& task = tweezers(s);
    t.take();
    for (int k = 0; k < 4; ++k)
        t.germToDish(k);
    EXPECT_EQ(task.germPicked, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_TRUE(s.room().taskFinished(4));
    EXPECT_FALSE(task.tweezersCompleted);
    EXPECT_EQ(t.host.find("completionStar"), nullptr);
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, false, false, true, false}));
    const size_t fireworks = t.host.findAll("fireworks").size();
    t.host.move(kAway);
    EXPECT_TRUE(task.tweezersCompleted);
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, false, false, false, true}));
    EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
    EXPECT_EQ(t.host.findAll("fireworks").size(), fireworks + 1);
    // Later movements and drags keep task 5 due and add nothing.
    t.host.move(t.dish());
    t.host.up(kAway);
    t.host.drag(kAway, {500, 700});
    EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, false, false, false, true}));
    EXPECT_FALSE(task.trayOut);
}

TEST(Tweezers, GermsCycleThroughThreePicturesEveryHalfSecond) {
    OpenRoom r;
    const char* cycle[] = {"Blue-Creature-1.png", "Blue-Creature-2.png", "Blue-Creature-3.png"};
    for (int step = 0; step < 7; ++step) {
        r.host.advanceTo(step * 0.5);
        for (engine::Sprite* g : tweezers(*r.room).germ)
            EXPECT_EQ(imageOf(g), cycle[step % 3]) << step;
        if (step > 0) {
            r.host.advanceTo(step * 0.5 + 0.5 - kFrameTime);
            EXPECT_EQ(imageOf(tweezers(*r.room).germ[0]), cycle[step % 3]) << step;
        }
    }
}

}  // namespace
}  // namespace gametest
