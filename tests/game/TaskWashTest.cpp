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
    engine::Vec2 spotPoint(int k) { return centreOf(room->foamDirt[k]); }
    // Takes a sponge with a finger that stays down.
    void takeSponge() { host.down(centreOf(room->foamButton)); }
    void rub(engine::Vec2 p, int times) {
        for (int i = 0; i < times; ++i)
            host.move(p);
    }
    size_t count(const char* name) { return host.findAll(name).size(); }
};

TEST(Wash, TheSpongeCarriesBubblesAndTheArrowShowsTheFirstSpot) {
    Wash w;
    w.takeSponge();
    TreatmentScene& s = *w.room;
    ASSERT_NE(s.currentTool, nullptr);
    engine::Node* bubbles = w.host.find("bubbles");
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->parent(), s.currentTool);
    EXPECT_EQ(bubbles->zOrder(), -1);
    const engine::Size t = s.currentTool->contentSize();
    EXPECT_NEAR_PT(bubbles->position(), 0.5f * t.width, 0.5f * t.height);
    ASSERT_NE(s.washArrow, nullptr);
    EXPECT_EQ(s.washArrow->parent(), s.patient);
    // Nothing is in use before the first movement, and there is no bar yet.
    EXPECT_FALSE(s.toolInUse);
    EXPECT_EQ(s.progressBorder, nullptr);
}

TEST(Wash, TheFirstMovementMakesTheBarEvenAwayFromThePatient) {
    Wash w;
    w.takeSponge();
    TreatmentScene& s = *w.room;
    w.host.move({600, 80});
    EXPECT_TRUE(s.toolInUse);
    EXPECT_TRUE(s.washBarCreated);
    ASSERT_NE(s.progressBar, nullptr);
    EXPECT_FLOAT_EQ(s.progressBar->percentage(), 0);
    engine::ProgressTimer* bar = s.progressBar;
    w.host.move({610, 80});
    EXPECT_EQ(s.progressBar, bar);  // one bar for the whole wash
    EXPECT_EQ(w.count("progressBorder"), 1u);
    EXPECT_EQ(s.dirtLeft, (std::array<int32_t, 4>{255, 255, 255, 255}));
}

TEST(Wash, RubsFadeEverySpotUnderTheSpongeAlike) {
    // Rubbing at each spot's own point wears down exactly the spots the sponge meets there; the
    // shared point of spots 1 and 2 always wears both.
    for (int at = 0; at < 4; ++at) {
        Wash w;
        TreatmentScene& s = *w.room;
        w.takeSponge();
        const engine::Vec2 p = w.spotPoint(at);
        w.host.move(p);
        std::array<bool, 4> hit{};
        for (int k = 0; k < 4; ++k)
            hit[k] = game::helping::childCollision(s.patient, s.foamDirt[k], s.currentTool);
        ASSERT_TRUE(hit[at]) << at;
        if (at < 2) {
            EXPECT_TRUE(hit[0] && hit[1]) << at;
        }
        w.rub(p, 9);
        int hits = 0;
        for (int k = 0; k < 4; ++k) {
            const int expected = hit[k] ? 245 : 255;
            EXPECT_EQ(s.dirtLeft[k], expected) << at << " spot " << k;
            EXPECT_EQ(s.foamDirt[k]->opacity(), expected) << at << " spot " << k;
            EXPECT_TRUE(s.foamDirt[k]->visible());
            hits += hit[k];
        }
        EXPECT_NEAR(s.progressBar->percentage(), 10 * 0.1f * hits, 1e-3) << at;
    }
}

TEST(Wash, ASpotGoesOnItsTwoHundredFiftySixthRub) {
    Wash w;
    TreatmentScene& s = *w.room;
    w.takeSponge();
    const engine::Vec2 p = w.spotPoint(2);
    w.rub(p, 255);
    EXPECT_EQ(s.foamDirt[2]->opacity(), 0);
    EXPECT_TRUE(s.foamDirt[2]->visible());
    EXPECT_FALSE(s.dirtCleared[2]);
    const size_t fireworks = w.count("fireworks");
    w.host.move(p);
    EXPECT_TRUE(s.dirtCleared[2]);
    EXPECT_FALSE(s.foamDirt[2]->visible());
    EXPECT_NEAR_PT(s.foamDirt[2]->position(), 0.5f * s.winSize.width, -0.5f * s.winSize.height);
    EXPECT_EQ(w.count("fireworks"), fireworks + 1);
    // Gone for good: more rubs there leave its counter alone.
    const int32_t left = s.dirtLeft[2];
    w.rub(p, 3);
    EXPECT_EQ(s.dirtLeft[2], left);
}

TEST(Wash, FinishingSpotOneStopsTheMovementBeforeSpotTwo) {
    Wash w;
    TreatmentScene& s = *w.room;
    // Both shared-point spots one rub from the end.
    s.dirtLeft[0] = s.dirtLeft[1] = 1;
    w.takeSponge();
    const engine::Vec2 p = w.spotPoint(0);
    w.host.move(p);
    EXPECT_EQ(s.dirtLeft[0], 0);
    EXPECT_EQ(s.dirtLeft[1], 0);
    w.host.move(p);
    EXPECT_TRUE(s.dirtCleared[0]);
    EXPECT_FALSE(s.dirtCleared[1]);
    EXPECT_EQ(s.dirtLeft[1], 0);
    EXPECT_TRUE(s.foamDirt[1]->visible());
    w.host.move(p);
    EXPECT_TRUE(s.dirtCleared[1]);
}

TEST(Wash, TheWholeWashThenTheCompletionOnTheNextDrag) {
    Wash w;
    TreatmentScene& s = *w.room;
    w.takeSponge();
    for (int k = 0; k < 4; ++k) {
        const engine::Vec2 p = w.spotPoint(k);  // read before the spot moves away
        for (int i = 0; i < 300 && !s.dirtCleared[k]; ++i)
            w.host.move(p);
        ASSERT_TRUE(s.dirtCleared[k]) << k;
    }
    // The movement that finished the last spot did not complete the task.
    EXPECT_FALSE(s.washCompleted);
    EXPECT_EQ(w.count("completionStar"), 0u);
    EXPECT_EQ(s.basicTaskActive, (std::array<bool, 5>{true, false, false, false, false}));
    // Between rubs the foam button gave nothing more: one sponge only.
    EXPECT_EQ(w.count("tool"), 1u);

    // Lifted: still not done, the sponge stays in sight.
    const engine::Vec2 lifted = s.currentTool->position();
    w.host.up(lifted);
    EXPECT_TRUE(s.currentTool->visible());
    EXPECT_FALSE(s.foamButton->visible());
    EXPECT_TRUE(s.emptySlot->visible());
    EXPECT_FALSE(s.washArrow->visible());
    EXPECT_FALSE(s.washCompleted);

    // The next drag, far from the patient, completes it.
    engine::ProgressTimer* bar = s.progressBar;
    ASSERT_NE(bar, nullptr);
    const size_t fireworks = w.count("fireworks");
    w.host.down({600, 80});
    w.host.move({610, 90});
    EXPECT_TRUE(s.washCompleted);
    EXPECT_TRUE(s.washBarRemoved);
    EXPECT_EQ(s.basicTaskActive, (std::array<bool, 5>{false, true, false, false, false}));
    EXPECT_EQ(w.count("completionStar"), 1u);
    EXPECT_EQ(w.count("fireworks"), fireworks + 1);
    EXPECT_EQ(s.progressBorder, nullptr);
    EXPECT_EQ(w.count("progressBorder"), 0u);
    EXPECT_EQ(w.count("progressBar"), 0u);
    // Released now, the sponge goes back and the tray takes tools again.
    w.host.up({610, 90});
    EXPECT_FALSE(s.currentTool->visible());
    EXPECT_TRUE(s.foamButton->visible());
    EXPECT_FALSE(s.toolInUse);

    // Later drags still run the wash, which only marks the sponge in use and keeps task 2 due.
    w.host.down({600, 80});
    w.host.move({300, 600});
    EXPECT_TRUE(s.toolInUse);
    EXPECT_EQ(w.count("completionStar"), 1u);
    EXPECT_EQ(s.basicTaskActive, (std::array<bool, 5>{false, true, false, false, false}));
    w.host.up({300, 600});
    EXPECT_FALSE(s.toolInUse);
    // The foam button is no longer the due task's.
    w.host.down(w.centreOf(s.foamButton));
    EXPECT_EQ(w.count("tool"), 1u);
    w.host.up(w.centreOf(s.foamButton));
}

TEST(Wash, ASpongeLetGoWithoutMovingLeavesTheTrayOpen) {
    Wash w;
    TreatmentScene& s = *w.room;
    w.takeSponge();
    engine::Sprite* first = s.currentTool;
    w.host.up(first->position());
    w.takeSponge();
    EXPECT_NE(s.currentTool, first);
    EXPECT_TRUE(first->visible());
    EXPECT_EQ(w.count("tool"), 2u);
    // Once rubbing has begun the button only jellies.
    w.host.move({600, 80});
    w.host.up({600, 80});
    engine::Sprite* second = s.currentTool;
    w.takeSponge();
    EXPECT_EQ(s.currentTool, second);
    EXPECT_EQ(w.count("tool"), 2u);
    EXPECT_TRUE(s.foamButton->isRunningAnyAction());
}

TEST(Wash, CleanSpotsHandOverAtAPickUpOrAChecklistBeforeTheStar) {
    // All spots clean before any completion: a pick-up hands the task over at once, with no
    // bubbles or arrow; the star still waits for a drag of a sponge.
    {
        Wash w;
        TreatmentScene& s = *w.room;
        s.dirtCleared.fill(true);
        w.takeSponge();
        EXPECT_EQ(s.basicTaskActive, (std::array<bool, 5>{false, true, false, false, false}));
        EXPECT_EQ(s.washArrow, nullptr);
        EXPECT_EQ(w.host.find("bubbles"), nullptr);
        w.host.move({500, 500});
        EXPECT_TRUE(s.washCompleted);
        EXPECT_EQ(w.count("completionStar"), 1u);
        EXPECT_FALSE(s.washBarCreated);  // never rubbed: no bar was made, none to remove
        EXPECT_TRUE(s.washBarRemoved);
    }
    {
        Wash w;
        TreatmentScene& s = *w.room;
        w.takeSponge();
        w.host.move({600, 80});
        w.host.up({600, 80});
        s.dirtCleared.fill(true);
        s.btnCheckListClick();
        EXPECT_EQ(s.basicTaskActive, (std::array<bool, 5>{false, true, false, false, false}));
        s.btnCrossTap();
        w.host.advance(1.0);
        EXPECT_FALSE(s.washCompleted);
        w.host.down({600, 80});
        w.host.move({600, 90});
        EXPECT_TRUE(s.washCompleted);
        EXPECT_EQ(w.count("completionStar"), 1u);
        EXPECT_EQ(s.progressBorder, nullptr);
    }
}

}  // namespace
}  // namespace gametest
