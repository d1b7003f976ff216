// The stethoscope: a new turning circle over the chest at each pick-up; the chest piece on it
// hands over to the ice pack at once and keeps the stethoscope there while the monitor comes
// in, beats seven times with its sound, and leaves completing the task.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/support/helping.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::helping;
using game::TreatmentScene;
using game::Utils;

// Plays the stethoscope task through simulated touches and a simulated clock, then reads the
// room's state, the scene nodes and the log of sound operations. Each test opens its own room with
// only task 7 due. A test calls take() first, because the tool and its chest piece are looked up
// from the pick-up, and then hit() drags the piece onto the circle. From that hit the visit runs
// on time alone, so the tests step the clock to chosen moments and compare positions, scales and
// counts.
struct Stethoscope : OpenRoom {
    explicit Stethoscope(bool sound = true) : OpenRoom(1, 1, sound) {
        pressContinue();
        enterAdvanced();
        onlyTask(7);
    }
    void take() { host.down(centreOf(stethoscope(*room).button)); }
    // Where the stethoscope must stand for its chest piece to be on the point.
    engine::Vec2 pieceAt(engine::Vec2 p) {
        engine::Sprite* tool = view().currentTool();
        // The finger places the tool's own position, not the chest piece, so the offset between
        // them is taken off the goal. With the tool at (300, 500) and the piece at (340, 520), the
        // goal (400, 600) gives (360, 580).
        const engine::Vec2 tip = tool->toWorld(stethoscope(*room).stethoscopeTip->position());
        const engine::Vec2 at = tool->position();
        return {p.x - (tip.x - at.x), p.y - (tip.y - at.y)};
    }
    void hit() { host.move(pieceAt(centreOf(stethoscope(*room).chestTarget))); }
    size_t plays(const std::string& op) {
        const auto ops = host.audioOps();
        // Matches whole log entries, so a play needs its "effect-play " prefix, and counts from
        // the start of the log rather than from the last call.
        return std::count(ops.begin(), ops.end(), op);
    }
};

TEST(Stethoscope, EachPickUpAddsACircleOnlyTheNewestShowsAndALetGoHidesThemAll) {
    Stethoscope t;
    const RoomView s = t.view();
    game::StethoscopeTask& task = stethoscope(s);
    t.take();
    ASSERT_NE(task.stethoscopeTip, nullptr);
    EXPECT_EQ(task.stethoscopeTip->parent(), s.currentTool());
    EXPECT_FALSE(task.stethoscopeTip->visible());
    EXPECT_FLOAT_EQ(task.stethoscopeTip->scale(), 0.5f);
    const engine::Size c = s.currentTool()->contentSize();
    EXPECT_NEAR_PT(task.stethoscopeTip->position(), 0.98f * c.width, 0.9f * c.height);
    const engine::Size b = s.blanket()->contentSize();
    for (int round = 1; round <= 3; ++round) {
        // Round 1 uses the pick-up made above, so the round number equals the number of circles:
        // older ones are hidden but stay in the blanket.
        if (round > 1) t.take();
        const auto circles = t.host.findAll("chestTarget");
        ASSERT_EQ(circles.size(), size_t(round));
        for (engine::Node* circle : circles) {
            EXPECT_EQ(circle->parent(), s.blanket());
            EXPECT_NEAR_PT(circle->position(), 0.5f * b.width, 0.85f * b.height);
            EXPECT_EQ(circle->visible(), circle == task.chestTarget) << round;
        }
        EXPECT_TRUE(task.chestTarget->isRunningAnyAction());
        t.host.move(kAway);
        // The let-go must happen with the piece off the circle, or the round would test a hit
        // instead.
        ASSERT_FALSE(helping::childToChildCollision(s.currentTool(), task.stethoscopeTip,
                                                    s.blanket(), task.chestTarget));
        t.host.up(kAway);
        for (engine::Node* circle : t.host.findAll("chestTarget"))
            EXPECT_FALSE(circle->visible()) << round;
        EXPECT_FALSE(s.currentTool()->visible());
        // Slot 1 is this task's: a let-go without a hit leaves it due, which lets the next round
        // pick up again.
        EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));
    }
}

TEST(Stethoscope, TheMonitorVisitsBeatsSevenTimesAndLeavesCompleting) {
    for (bool sound : {true, false}) {
        Stethoscope t(sound);
        const RoomView s = t.view();
        game::StethoscopeTask& task = stethoscope(s);
        t.take();
        engine::Sprite* tool = s.currentTool();
        t.hit();
        // Every later moment is measured from here with absolute times, so frame steps do not add
        // up to a drift.
        const double hitAt = t.host.now();
        // At the hit: the ice pack is due, touch is off, the circle gone, the stethoscope placed.
        EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, false, true, false, false}));
        EXPECT_FALSE(s.room().isTouchEnabled());
        EXPECT_FALSE(task.chestTarget->visible());
        const engine::Vec2 c = task.chestTarget->position();
        // The circle stands at 0.5 of the blanket's width and 0.85 of its height, so these factors
        // give 0.18 and 0.765 of the blanket, turned into world coordinates.
        const engine::Vec2 placed = s.blanket()->toWorld({0.36f * c.x, 0.9f * c.y});
        // The blanket breathes on after the move's frame, so the point drifts a little.
        EXPECT_NEAR(tool->position().x, placed.x, 0.5f);
        EXPECT_NEAR(tool->position().y, placed.y, 0.5f);
        EXPECT_TRUE(tool->visible());

        t.host.advanceTo(hitAt + 0.15);
        EXPECT_NEAR_PT(task.stethoscopeMachine->position(), Utils::getWidth(1320.96f),
                       Utils::getHeight(game::StethoscopeTask::kMonitorY));
        EXPECT_EQ(t.plays("effect-play heartBeat.mp3"), 0u);
        t.host.advanceTo(hitAt + 0.25);
        EXPECT_EQ(task.stethoscopeMachine->zOrder(), 100);
        EXPECT_EQ(t.plays("effect-play heartBeat.mp3"), sound ? 1u : 0u);
        t.host.advanceTo(hitAt + 0.65);
        EXPECT_NEAR_PT(task.stethoscopeMachine->position(), Utils::getWidth(552.96f),
                       Utils::getHeight(game::StethoscopeTask::kMonitorY));

        // Beats counted as the heart starts to swell, up to the monitor's leaving.
        int beats = 0;
        bool swollen = false;
        while (t.host.now() < hitAt + 5.65) {
            t.host.advance(kFrame);
            // The small margin keeps float noise around the resting scale from passing as a swell.
            const bool now = task.heart->scale() > task.heartScale + 1e-4f;
            // Only the change from resting to swollen counts, so a swell lasting many frames is
            // one beat.
            if (now && !swollen) ++beats;
            swollen = now;
            // The last step may land at or past 5.65, where completion is allowed, so the time is
            // tested again after the advance.
            EXPECT_FALSE(task.stethoscopeDone && t.host.now() < hitAt + 5.65);
        }
        EXPECT_EQ(beats, 7) << sound;
        EXPECT_EQ(t.plays("effects-pause-all"), 0u);
        t.host.advanceTo(hitAt + 5.75);
        EXPECT_TRUE(task.stethoscopeDone);
        EXPECT_TRUE(s.room().taskFinished(7));
        EXPECT_EQ(t.plays("effects-pause-all"), 1u);  // the heartbeat stops, switch or not
        EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
        EXPECT_TRUE(s.room().isTouchEnabled());
        EXPECT_FALSE(tool->visible());
        EXPECT_TRUE(task.button->visible());
        EXPECT_FALSE(s.emptySlot()->visible());
        EXPECT_FALSE(s.toolInUse());
        t.host.advance(1.0);
        // The monitor ends at 921.6, not at the 1320.96 seen early in the visit.
        EXPECT_NEAR_PT(task.stethoscopeMachine->position(), Utils::getWidth(921.6f),
                       Utils::getHeight(game::StethoscopeTask::kMonitorY));
        EXPECT_FLOAT_EQ(task.heart->scale(), task.heartScale);
        t.host.advance(1.0);
        EXPECT_FLOAT_EQ(task.heart->scale(), task.heartScale);  // no beat after the visit
    }
}

TEST(Stethoscope, AfterTheTaskTheHiddenStethoscopeOnTheCircleChangesNothing) {
    Stethoscope t;
    const RoomView s = t.view();
    game::StethoscopeTask& task = stethoscope(s);
    t.take();
    t.hit();
    // The visit is over by 5.75 s after the hit, so 7 s leaves it finished and settled.
    t.host.advance(7.0);
    ASSERT_TRUE(task.stethoscopeDone);
    engine::Sprite* tool = s.currentTool();
    const size_t circles = t.host.findAll("chestTarget").size();
    t.host.down(kAway);
    t.host.move(t.pieceAt(t.centreOf(task.chestTarget)));
    // Proves the overlap is real, so the unchanged state below cannot come from a missed circle.
    ASSERT_TRUE(
        helping::childToChildCollision(tool, task.stethoscopeTip, s.blanket(), task.chestTarget));
    t.host.advance(1.0);
    EXPECT_TRUE(s.room().isTouchEnabled());
    // The single play is the one from the finished visit, as the log is never reset.
    EXPECT_EQ(t.plays("effect-play heartBeat.mp3"), 1u);
    EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
    EXPECT_NEAR_PT(task.stethoscopeMachine->position(), Utils::getWidth(921.6f),
                   Utils::getHeight(game::StethoscopeTask::kMonitorY));
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, false, true, false, false}));
    t.host.up(kAway);
    // The stethoscope button is no longer the due task's, and no circle is added.
    t.take();
    EXPECT_EQ(s.currentTool(), tool);
    EXPECT_EQ(t.host.findAll("chestTarget").size(), circles);
}

TEST(Stethoscope, OneBeatGrowsTheHeartAFifthAndEndsAtItsRestingScale) {
    Stethoscope t;
    game::StethoscopeTask& task = stethoscope(*t.room);
    const float rest = task.heart->scale();
    // Runs one beat directly, with no pick-up or monitor, so nothing else scales the heart.
    task.HeartAnimation();
    const double at = t.host.now();
    t.host.advanceTo(at + 0.2);
    // The peak comes 0.2 s in: a resting scale of 0.5 would read 0.6 here, and the remaining 0.3 s
    // bring it back.
    EXPECT_NEAR(task.heart->scale(), 1.2f * rest, 1e-4);
    t.host.advanceTo(at + 0.5);
    EXPECT_FLOAT_EQ(task.heart->scale(), task.heartScale);
}

}  // namespace
}  // namespace gametest
