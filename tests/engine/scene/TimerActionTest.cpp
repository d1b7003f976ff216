/*
 * Steps a real engine at 60 frames a second and checks on which frame timers fire and where
 * actions leave a node. The fixture puts one plain node into a running scene; a test schedules or
 * runs something on it, advances a counted number of frames through the host, then reads frame
 * numbers or properties. Both kinds of work count time only while their node is in the running
 * scene, so an expected frame is seconds times 60, counted from when the timer or action started.
 */
#include <cmath>
#include <functional>

#include "tests/engine/scene/SceneTest.h"

namespace scenetest {
namespace {

using engine::Node;
namespace act = engine::act;

class TimerActionTest : public SceneTest {
  protected:
    void SetUp() override {
        // Builds the host, which runLayer needs.
        SceneTest::SetUp();
        layer = runLayer();
        node = Node::create();
        // Added at once, because an object that nobody owns is released when a frame ends.
        layer->addChild(node);
    }
    // Counts from the start of the test: the first frame a test runs is number 1, so callbacks can
    // be compared with the frames asked for.
    uint64_t frameNo() { return host().engine().frameCount(); }
    engine::Layer* layer = nullptr;
    Node* node = nullptr;
};

TEST_F(TimerActionTest, OneShotFiresOnTheFrameItsDelayEnds) {
    std::vector<uint64_t> fired;
    node->scheduleOnce("CallAdd", 1.5, [&] { fired.push_back(frameNo()); });
    // 1.5 s is 90 frames, so after 89 the timer is still pending and the next frame fires it.
    host().frames(89);
    EXPECT_TRUE(fired.empty());
    host().frame();
    EXPECT_EQ(fired, (std::vector<uint64_t>{90}));
    EXPECT_DOUBLE_EQ(host().engine().time(), 1.5);
    EXPECT_FALSE(node->isScheduled("CallAdd"));
    host().frames(100);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerActionTest, TimersMadeDuringAFrameFirstAdvanceInTheNext) {
    std::vector<uint64_t> fired;
    // Fires on frame 5. The zero delay and the call action made inside it both wait for frame 6,
    // and 6 comes before 106 because a node's timers step before its actions.
    node->scheduleOnce("first", 5.0 / 60, [&] {
        fired.push_back(frameNo());  // frame 5
        node->scheduleOnce("zero", 0, [&] { fired.push_back(frameNo()); });
        node->run(act::call([&] { fired.push_back(100 + frameNo()); }));
    });
    host().frames(10);
    EXPECT_EQ(fired, (std::vector<uint64_t>{5, 6, 106}));
}

TEST_F(TimerActionTest, SchedulingAPendingKeyAgainKeepsTheFirstDelay) {
    int calls = 0;
    node->scheduleOnce("k", 1.0, [&] { ++calls; });
    host().frames(30);
    // Both are ignored while "k" is pending, the repeating one too. Had either taken hold, it
    // would have fired 6 frames later, on frame 36, and added 100.
    node->scheduleOnce("k", 0.1, [&] { calls += 100; });
    node->scheduleEvery("k", 0.1, [&] { calls += 100; });
    // 30 + 29 = 59 frames, one short of the first delay of 1 s.
    host().frames(29);
    EXPECT_EQ(calls, 0);
    host().frame();
    EXPECT_EQ(calls, 1);
    host().frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerActionTest, AOneShotMayScheduleItselfAgain) {
    std::vector<uint64_t> fired;
    std::function<void()> again = [&] {
        fired.push_back(frameNo());
        // The key is free again by the time the callback runs, otherwise this would be ignored as
        // a pending key. Each new delay counts from the frame that fired: 30, 60, 90, and then the
        // size check ends the chain.
        if (fired.size() < 3) node->scheduleOnce("again", 0.5, again);
    };
    node->scheduleOnce("again", 0.5, again);
    host().frames(120);
    EXPECT_EQ(fired, (std::vector<uint64_t>{30, 60, 90}));
}

TEST_F(TimerActionTest, RepeatingTimersKeepTheirPeriodAndMayUnscheduleThemselves) {
    std::vector<uint64_t> fired;
    node->scheduleEvery("jelly", 0.5, [&] {
        fired.push_back(frameNo());
        // 300 frames have room for ten rounds of 0.5 s; unscheduling from inside the fourth makes
        // frame 120 the last.
        if (fired.size() == 4) node->unschedule("jelly");
    });
    int everyFrame = 0;
    // A period of 0 means once in each frame, not several times to catch up.
    node->scheduleEvery("each", 0, [&] { ++everyFrame; });
    host().frames(300);
    EXPECT_EQ(fired, (std::vector<uint64_t>{30, 60, 90, 120}));
    EXPECT_EQ(everyFrame, 300);
    node->unscheduleAll();
    host().frame();
    EXPECT_EQ(everyFrame, 300);
}

TEST_F(TimerActionTest, TimersAndActionsRunOnlyWhileTheNodeIsInTheRunningScene) {
    Node* loose = Node::create();
    int fired = 0;
    loose->scheduleOnce("t", 0.5, [&] { ++fired; });
    loose->run(act::moveTo(0.5, {10, 10}));
    // Without a parent, loose would be released at the end of the first frame; this reference
    // keeps it for the addChild below.
    engine::Ref<Node> keep(loose);
    host().frames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(loose->position(), (Vec2{0, 0}));
    layer->addChild(loose);  // the delay counts from here
    host().frames(29);
    EXPECT_EQ(fired, 0);
    host().frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(loose->position(), (Vec2{10, 10}));
}

TEST_F(TimerActionTest, ASequenceEndsAtTheExactSumOfItsDurations) {
    node->setPosition(0, 0);
    // The steps end at 0.5, 0.75, 0.85 and 1.0 s, which are frames 30, 45, 51 and 60.
    node->run(act::sequence(act::moveTo(0.5, {100, 0}), act::moveTo(0.25, {100, 50}),
                            act::delay(0.1), act::moveBy(0.15, {-100, 0})));
    host().frames(30);
    EXPECT_EQ(node->position(), (Vec2{100, 0}));  // exact, not 99.99
    host().frames(15);
    EXPECT_EQ(node->position(), (Vec2{100, 50}));
    // Frame 59, still inside the last move, which runs from frame 51 to 60.
    host().frames(14);
    EXPECT_TRUE(node->isRunningAnyAction());
    host().frame();  // frame 60 = 1.0 s
    EXPECT_EQ(node->position(), (Vec2{0, 50}));
    EXPECT_FALSE(node->isRunningAnyAction());
}

TEST_F(TimerActionTest, ToActionsTakeTheirStartValueWhenTheyStart) {
    node->setPosition(0, 0);
    // The move reads its start when the delay ends at frame 30, so it goes from (50, 40) to (100,
    // 0), and at frame 45 it is halfway, at (75, 20).
    node->run(act::sequence(act::delay(0.5), act::moveTo(0.5, {100, 0})));
    host().frames(15);
    node->setPosition(50, 40);  // moved by someone else before the move starts
    host().frames(30);          // 0.75 s: halfway through the move
    EXPECT_NEAR(node->position().x, 75, 1e-3);
    EXPECT_NEAR(node->position().y, 20, 1e-3);
    host().frames(15);
    EXPECT_EQ(node->position(), (Vec2{100, 0}));
}

TEST_F(TimerActionTest, PropertyActionsSpawnAndForever) {
    node->setOpacity(0);
    // A spawn lasts as long as its longest part. The turn ends at 0.25 s and the fade at 0.5 s,
    // but the scale keeps the action running until 1.0 s.
    node->run(
        act::spawn(act::fadeIn(0.5), act::scaleTo(1.0, 2.0f, 0.5f), act::rotateTo(0.25, -45)));
    Node* spinner = Node::create();
    layer->addChild(spinner);
    // One round takes 1 s: a quarter turn in the first half, then a rest.
    spinner->run(act::forever(act::sequence(act::rotateBy(0.5, 90), act::delay(0.5))));
    host().frames(30);
    EXPECT_EQ(node->opacity(), 255);
    EXPECT_EQ(node->rotation(), -45);
    EXPECT_TRUE(node->isRunningAnyAction());
    host().frames(30);
    EXPECT_EQ(node->scaleX(), 2.0f);
    EXPECT_EQ(node->scaleY(), 0.5f);
    EXPECT_FALSE(node->isRunningAnyAction());
    node->run(act::sequence(act::fadeOut(0.2), act::scaleTo(0.2, 1.0f)));
    // 0.2 + 0.2 s is 24 frames, which makes 84 so far; the spinner's wait below subtracts them
    // from its 240.
    host().frames(24);
    EXPECT_EQ(node->opacity(), 0);
    EXPECT_EQ(node->scale(), 1.0f);
    host().frames(60 * 4 - 84);  // 4 s in all: four rounds of a quarter turn
    EXPECT_NEAR(spinner->rotation(), 360, 1e-3);
    EXPECT_TRUE(spinner->isRunningAnyAction());
}

TEST_F(TimerActionTest, EasesEndOnTheTargetAndShapeTheWay) {
    struct Case {
        const char* name;
        std::function<engine::IntervalPtr(engine::IntervalPtr)> ease;
        bool overshoots;  // goes past the target on the way
    };
    const std::vector<Case> cases = {
        {"bounceIn", [](auto a) { return act::bounceIn(std::move(a)); }, false},
        {"bounceOut", [](auto a) { return act::bounceOut(std::move(a)); }, false},
        {"bounceInOut", [](auto a) { return act::bounceInOut(std::move(a)); }, false},
        {"elasticIn", [](auto a) { return act::elasticIn(std::move(a)); }, true},
        {"elasticOut", [](auto a) { return act::elasticOut(std::move(a)); }, true},
        {"elasticInOut", [](auto a) { return act::elasticInOut(std::move(a), 0.45f); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        node->run(c.ease(act::moveTo(1.0, {100, 0})));
        float lo = 0, hi = 0;
        bool wentBack = false;
        float prev = 0;
        // Stops one frame short of the 1 s move, so the extremes are taken on the way and the 60th
        // frame can be checked for landing exactly on 100.
        for (int i = 0; i < 59; ++i) {
            host().frame();
            const float x = node->position().x;
            lo = std::min(lo, x), hi = std::max(hi, x);
            // The margin keeps float rounding from passing as a turn back.
            if (x < prev - 1e-3f) wentBack = true;
            prev = x;
        }
        EXPECT_TRUE(node->isRunningAnyAction());
        host().frame();
        EXPECT_EQ(node->position().x, 100);
        EXPECT_FALSE(node->isRunningAnyAction());
        EXPECT_TRUE(wentBack);  // bounces and springs both turn back somewhere
        // Half a unit outside 0..100 on either side counts as overshooting; the springs must go
        // there and the bounces must not.
        EXPECT_EQ(c.overshoots, lo < -0.5f || hi > 100.5f);
    }
    // An ease over a sequence drives its steps in order.
    node->setPosition(0, 0);
    node->run(act::bounceOut(act::sequence(act::moveTo(0.5, {50, 0}), act::moveTo(0.5, {50, 50}))));
    host().frames(60);
    EXPECT_EQ(node->position(), (Vec2{50, 50}));
}

TEST_F(TimerActionTest, StoppingAnActionFromItsOwnStepEndsItAtOnce) {
    // A sequence that stops itself from its call step: the steps after it never run.
    Node* self = Node::create();
    layer->addChild(self);
    // Declared before the action because the call step captures it by reference; it is read only
    // when that step runs in a frame, after run() has set it.
    engine::Action* seq = nullptr;
    // The last move takes no time, so if the sequence went on after the stop, self would be at
    // (99, 99) and not at (10, 0).
    seq = self->run(act::sequence(act::moveTo(0.1, {10, 0}),
                                  act::call([&] { self->stopAction(seq); }),
                                  act::moveTo(0.0, {99, 99})));
    // An action that stops every action of its node, itself included, and starts a new one.
    node->setPosition(0, 0);
    // Run before the sequence, so on frame 3 (0.05 s) it has taken its third step of six, to x =
    // 5, when the callback stops it.
    node->run(act::moveTo(0.1, {10, 0}));
    node->run(act::sequence(act::delay(0.05), act::call([&] {
                                node->stopAllActions();
                                // Moves by nothing, so x still shows where the first move was
                                // stopped, while its 0.5 s keep it running for the count below.
                                node->run(act::moveBy(0.5, {0, 0}));
                            })));
    host().frames(3);
    EXPECT_EQ(node->runningActionCount(), 1u);  // only the move made in the callback
    host().frames(30);
    EXPECT_EQ(self->position(), (Vec2{10, 0}));
    EXPECT_FALSE(self->isRunningAnyAction());
    EXPECT_NEAR(node->position().x, 5, 1e-3);  // the first move stopped at 0.05 s
}

}  // namespace
}  // namespace scenetest
