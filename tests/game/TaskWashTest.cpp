// The wash: rubs fade the dirt spots one opacity step at a time, a used-up spot leaves with a
// firework, the bar fills, and the completion comes with the movement after the last spot.

#include <gtest/gtest.h>

#include "game/support/helping.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::TreatmentScene;

struct Wash : OpenRoom {
    Wash() { pressContinue(); }
    engine::Vec2 spotPoint(int k) { return centreOf(wash(*room).foamDirt[k]); }
    // Takes a sponge with a finger that stays down.
    void takeSponge() { host.down(centreOf(wash(*room).button)); }
    void rub(engine::Vec2 p, int times) {
        for (int i = 0; i < times; ++i)
            host.move(p);
    }
    size_t count(const char* name) { return host.findAll(name).size(); }
};

TEST(Wash, TheSpongeCarriesBubblesAndTheArrowShowsTheFirstSpot) {
    Wash w;
    w.takeSponge();
    const RoomView s = w.view();
    game::WashTask& task = wash(s);
    ASSERT_NE(s.currentTool(), nullptr);
    engine::Node* bubbles = w.host.find("bubbles");
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->parent(), s.currentTool());
    EXPECT_EQ(bubbles->zOrder(), -1);
    const engine::Size t = s.currentTool()->contentSize();
    EXPECT_NEAR_PT(bubbles->position(), 0.5f * t.width, 0.5f * t.height);
    ASSERT_NE(task.washArrow, nullptr);
    EXPECT_EQ(task.washArrow->parent(), s.patient());
    // Nothing is in use before the first movement, and there is no bar yet.
    EXPECT_FALSE(s.toolInUse());
    EXPECT_EQ(s.progressBorder(), nullptr);
}

TEST(Wash, TheFirstMovementMakesTheBarEvenAwayFromThePatient) {
    Wash w;
    w.takeSponge();
    const RoomView s = w.view();
    game::WashTask& task = wash(s);
    w.host.move({600, 80});
    EXPECT_TRUE(s.toolInUse());
    EXPECT_TRUE(task.washBarCreated);
    ASSERT_NE(s.progressBar(), nullptr);
    EXPECT_FLOAT_EQ(s.progressBar()->percentage(), 0);
    engine::ProgressTimer* bar = s.progressBar();
    w.host.move({610, 80});
    EXPECT_EQ(s.progressBar(), bar);  // one bar for the whole wash
    EXPECT_EQ(w.count("progressBorder"), 1u);
    EXPECT_EQ(task.dirtLeft, (std::array<int32_t, 4>{255, 255, 255, 255}));
}

TEST(Wash, RubsFadeEverySpotUnderTheSpongeAlike) {
    // Rubbing at each spot's own point wears down exactly the spots the sponge meets there; the
    // shared point of spots 1 and 2 always wears both.
    for (int at = 0; at < 4; ++at) {
        Wash w;
        const RoomView s = w.view();
        game::WashTask& task = wash(s);
        w.takeSponge();
        const engine::Vec2 p = w.spotPoint(at);
        w.host.move(p);
        std::array<bool, 4> hit{};
        for (int k = 0; k < 4; ++k)
            hit[k] = game::helping::childCollision(s.patient(), task.foamDirt[k], s.currentTool());
        ASSERT_TRUE(hit[at]) << at;
        if (at < 2) {
            EXPECT_TRUE(hit[0] && hit[1]) << at;
        }
        w.rub(p, 9);
        int hits = 0;
        for (int k = 0; k < 4; ++k) {
            const int expected = hit[k] ? 245 : 255;
            EXPECT_EQ(task.dirtLeft[k], expected) << at << " spot " << k;
            EXPECT_EQ(task.foamDirt[k]->opacity(), expected) << at << " spot " << k;
            EXPECT_TRUE(task.foamDirt[k]->visible());
            hits += hit[k];
        }
        EXPECT_NEAR(s.progressBar()->percentage(), 10 * 0.1f * hits, 1e-3) << at;
    }
}

TEST(Wash, ASpotGoesOnItsTwoHundredFiftySixthRub) {
    Wash w;
    const RoomView s = w.view();
    game::WashTask& task = wash(s);
    w.takeSponge();
    const engine::Vec2 p = w.spotPoint(2);
    w.rub(p, 255);
    EXPECT_EQ(task.foamDirt[2]->opacity(), 0);
    EXPECT_TRUE(task.foamDirt[2]->visible());
    EXPECT_FALSE(task.dirtCleared[2]);
    const size_t fireworks = w.count("fireworks");
    w.host.move(p);
    EXPECT_TRUE(task.dirtCleared[2]);
    EXPECT_FALSE(task.foamDirt[2]->visible());
    EXPECT_NEAR_PT(task.foamDirt[2]->position(), 0.5f * s.winSize().width,
                   -0.5f * s.winSize().height);
    EXPECT_EQ(w.count("fireworks"), fireworks + 1);
    // Gone for good: more rubs there leave its counter alone.
    const int32_t left = task.dirtLeft[2];
    w.rub(p, 3);
    EXPECT_EQ(task.dirtLeft[2], left);
}

TEST(Wash, FinishingSpotOneStopsTheMovementBeforeSpotTwo) {
    Wash w;
    const RoomView s = w.view();
    game::WashTask& task = wash(s);
    // Both shared-point spots one rub from the end.
    task.dirtLeft[0] = task.dirtLeft[1] = 1;
    w.takeSponge();
    const engine::Vec2 p = w.spotPoint(0);
    w.host.move(p);
    EXPECT_EQ(task.dirtLeft[0], 0);
    EXPECT_EQ(task.dirtLeft[1], 0);
    w.host.move(p);
    EXPECT_TRUE(task.dirtCleared[0]);
    EXPECT_FALSE(task.dirtCleared[1]);
    EXPECT_EQ(task.dirtLeft[1], 0);
    EXPECT_TRUE(task.foamDirt[1]->visible());
    w.host.move(p);
    EXPECT_TRUE(task.dirtCleared[1]);
}

TEST(Wash, TheWholeWashThenTheCompletionOnTheNextDrag) {
    Wash w;
    const RoomView s = w.view();
    game::WashTask& task = wash(s);
    w.takeSponge();
    for (int k = 0; k < 4; ++k) {
        const engine::Vec2 p = w.spotPoint(k);  // read before the spot moves away
        for (int i = 0; i < 300 && !task.dirtCleared[k]; ++i)
            w.host.move(p);
        ASSERT_TRUE(task.dirtCleared[k]) << k;
    }
    // The movement that finished the last spot did not complete the task.
    EXPECT_FALSE(task.washCompleted);
    EXPECT_EQ(w.count("completionStar"), 0u);
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{true, false, false, false, false}));
    // Between rubs the foam button gave nothing more: one sponge only.
    EXPECT_EQ(w.count("tool"), 1u);

    // Lifted: still not done, the sponge stays in sight.
    const engine::Vec2 lifted = s.currentTool()->position();
    w.host.up(lifted);
    EXPECT_TRUE(s.currentTool()->visible());
    EXPECT_FALSE(task.button->visible());
    EXPECT_TRUE(s.emptySlot()->visible());
    EXPECT_FALSE(task.washArrow->visible());
    EXPECT_FALSE(task.washCompleted);

    // The next drag, far from the patient, completes it.
    engine::ProgressTimer* bar = s.progressBar();
    ASSERT_NE(bar, nullptr);
    const size_t fireworks = w.count("fireworks");
    w.host.down({600, 80});
    w.host.move({610, 90});
    EXPECT_TRUE(task.washCompleted);
    EXPECT_TRUE(task.washBarRemoved);
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));
    EXPECT_EQ(w.count("completionStar"), 1u);
    EXPECT_EQ(w.count("fireworks"), fireworks + 1);
    EXPECT_EQ(s.progressBorder(), nullptr);
    EXPECT_EQ(w.count("progressBorder"), 0u);
    EXPECT_EQ(w.count("progressBar"), 0u);
    // Released now, the sponge goes back and the tray takes tools again.
    w.host.up({610, 90});
    EXPECT_FALSE(s.currentTool()->visible());
    EXPECT_TRUE(task.button->visible());
    EXPECT_FALSE(s.toolInUse());

    // Later drags still run the wash, which only marks the sponge in use and keeps task 2 due.
    w.host.down({600, 80});
    w.host.move({300, 600});
    EXPECT_TRUE(s.toolInUse());
    EXPECT_EQ(w.count("completionStar"), 1u);
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));
    w.host.up({300, 600});
    EXPECT_FALSE(s.toolInUse());
    // The foam button is no longer the due task's.
    w.host.down(w.centreOf(task.button));
    EXPECT_EQ(w.count("tool"), 1u);
    w.host.up(w.centreOf(task.button));
}

TEST(Wash, ASpongeLetGoWithoutMovingLeavesTheTrayOpen) {
    Wash w;
    const RoomView s = w.view();
    game::WashTask& task = wash(s);
    w.takeSponge();
    engine::Sprite* first = s.currentTool();
    w.host.up(first->position());
    w.takeSponge();
    EXPECT_NE(s.currentTool(), first);
    EXPECT_TRUE(first->visible());
    EXPECT_EQ(w.count("tool"), 2u);
    // Once rubbing has begun the button only jellies.
    w.host.move({600, 80});
    w.host.up({600, 80});
    engine::Sprite* second = s.currentTool();
    w.takeSponge();
    EXPECT_EQ(s.currentTool(), second);
    EXPECT_EQ(w.count("tool"), 2u);
    EXPECT_TRUE(task.button->isRunningAnyAction());
}

TEST(Wash, CleanSpotsHandOverAtAPickUpOrAChecklistBeforeTheStar) {
    // All spots clean before any completion: a pick-up hands the task over at once, with no
    // bubbles or arrow; the star still waits for a drag of a sponge.
    {
        Wash w;
        const RoomView s = w.view();
        game::WashTask& task = wash(s);
        task.dirtCleared.fill(true);
        w.takeSponge();
        EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));
        EXPECT_EQ(task.washArrow, nullptr);
        EXPECT_EQ(w.host.find("bubbles"), nullptr);
        w.host.move({500, 500});
        EXPECT_TRUE(task.washCompleted);
        EXPECT_EQ(w.count("completionStar"), 1u);
        EXPECT_FALSE(task.washBarCreated);  // never rubbed: no bar was made, none to remove
        EXPECT_TRUE(task.washBarRemoved);
    }
    {
        Wash w;
        const RoomView s = w.view();
        game::WashTask& task = wash(s);
        w.takeSponge();
        w.host.move({600, 80});
        w.host.up({600, 80});
        task.dirtCleared.fill(true);
        s.overlays().btnCheckListClick();
        EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));
        s.overlays().btnCrossTap();
        w.host.advance(1.0);
        EXPECT_FALSE(task.washCompleted);
        w.host.down({600, 80});
        w.host.move({600, 90});
        EXPECT_TRUE(task.washCompleted);
        EXPECT_EQ(w.count("completionStar"), 1u);
        EXPECT_EQ(s.progressBorder(), nullptr);
    }
}

}  // namespace
}  // namespace gametest
