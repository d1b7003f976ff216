// The trays: the Basic / Advance switch and its guards, the Advance button's wobble, the
// hand-over of the due task, and the due task and armed tools as the state line shows them.

#include <gtest/gtest.h>

#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::Utils;

// Holds what the switch moves, by value: tray places, button places, scales and drawing order. An
// earlier copy therefore keeps its numbers while the nodes move on. The shown-tray and task flags
// are not in it, so the tests check those separately.
struct TraySnapshot {
    engine::Vec2 basicTray, advanceTray, basicButton, advanceButton;
    float basicScale, advanceScale;
    int basicZ, advanceZ;
};

// The braces fill TraySnapshot by position, so this order must follow its members. Basic and
// advance fields share types, and a swapped pair would still compile.
TraySnapshot snapshot(const RoomView& s) {
    return {s.basicTray()->position(),     s.advanceTray()->position(), s.basicButton()->position(),
            s.advanceButton()->position(), s.basicButton()->scale(),    s.advanceButton()->scale(),
            s.basicButton()->zOrder(),     s.advanceButton()->zOrder()};
}

// The first argument is the reading under test and the second is what it should be. Positions and
// scales allow for float rounding; z-orders must match exactly.
void expectSame(const TraySnapshot& a, const TraySnapshot& b) {
    EXPECT_NEAR_PT(a.basicTray, b.basicTray.x, b.basicTray.y);
    EXPECT_NEAR_PT(a.advanceTray, b.advanceTray.x, b.advanceTray.y);
    EXPECT_NEAR_PT(a.basicButton, b.basicButton.x, b.basicButton.y);
    EXPECT_NEAR_PT(a.advanceButton, b.advanceButton.x, b.advanceButton.y);
    EXPECT_FLOAT_EQ(a.basicScale, b.basicScale);
    EXPECT_FLOAT_EQ(a.advanceScale, b.advanceScale);
    EXPECT_EQ(a.basicZ, b.basicZ);
    EXPECT_EQ(a.advanceZ, b.advanceZ);
}

// Takes a new room for each basic task from 1 to 5, so nothing left by one round can decide the
// next. The due task is the sole reason for the refusal here, as no switch is running.
TEST(TrayButtons, AdvanceIsIgnoredWhileAnyBasicTaskIsDue) {
    for (int due = 1; due <= 5; ++due) {
        OpenRoom r;
        r.pressContinue();
        r.onlyTask(due);
        const TraySnapshot before = snapshot(*r.room);
        // The tap itself is asserted, because a tap that missed the button would also leave the
        // snapshot unchanged and the test would pass for nothing.
        ASSERT_TRUE(r.host.tapNode("advanceButton"));
        // One second is twice the length of a switch, so trays or buttons wrongly set moving would
        // have reached their new places by now.
        r.host.advance(1.0);
        expectSame(snapshot(*r.room), before);
        EXPECT_FALSE(r.view().advanceTrayShown()) << due;
        EXPECT_TRUE(r.view().basicTrayShown()) << due;
        EXPECT_FALSE(r.view().buttonsMoving()) << due;
        for (bool f : r.view().advanceTaskActive())
            EXPECT_FALSE(f) << due;
        // Basic is ignored too: its tray is already shown.
        ASSERT_TRUE(r.host.tapNode("basicButton"));
        r.host.advance(1.0);
        expectSame(snapshot(*r.room), before);
    }
}

// Follows one switch from the press, through its midpoint and end, to further presses that must be
// ignored. Flags and z-orders change at the press, while positions and scales take the half
// second.
TEST(TrayButtons, AdvanceAfterTheBasicTasksSwitchesTraysInHalfASecond) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    // Read before the press, since the Basic button shrinks during the switch and the end value is
    // checked as 0.75 of this one.
    const float basicScale = s.basicButton()->scale();
    // Handing over from task 5 leaves no basic task due, which is the state in which Advance is
    // allowed to act.
    s.setDue(5);
    s.trays().handOver(s.room().task(5));
    ASSERT_TRUE(r.host.tapNode("advanceButton"));
    // Later checks are set at absolute times from this moment, so they do not add up the rounding
    // of several relative steps.
    const double pressed = r.host.now();
    EXPECT_TRUE(s.buttonsMoving());
    EXPECT_TRUE(s.advanceTrayShown());
    EXPECT_FALSE(s.basicTrayShown());
    // Index 0 of the advance arrays is task 6, so the press makes task 6 due and arms its tool
    // alone.
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(s.advanceToolArmed(), (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(s.basicButton()->zOrder(), 99);
    EXPECT_EQ(s.advanceButton()->zOrder(), 100);

    // A second press during the switch changes nothing.
    s.setDue(7);
    // Task 7 at index 1 serves as a marker. If this press started the switch again, task 6 would
    // become due and the flag would jump back to index 0.
    ASSERT_TRUE(r.host.tapNode("advanceButton"));
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));

    r.host.advanceTo(pressed + 0.25);
    // The tray travels from 0 to -0.5 of the room's width at an even pace, so after 0.25 of the
    // 0.5 seconds it stands at -0.25. The tolerance of one unit covers the frame on which the
    // clock stops.
    EXPECT_NEAR(s.basicTray()->position().x, -0.25f * kRoomW, 1.0f);
    EXPECT_TRUE(s.buttonsMoving());
    r.host.advanceTo(pressed + 0.5);
    EXPECT_FALSE(s.buttonsMoving());
    EXPECT_NEAR_PT(s.basicTray()->position(), -0.5f * kRoomW, 0);
    EXPECT_NEAR_PT(s.advanceTray()->position(), s.advanceTrayHome().x, s.advanceTrayHome().y);
    // The two buttons trade places: Advance arrives where Basic stood when the room opened, and
    // Basic goes to the spot Advance left.
    EXPECT_NEAR_PT(s.advanceButton()->position(), Utils::getWidth(92.16f),
                   Utils::getHeight(921.6f));
    EXPECT_NEAR_PT(s.basicButton()->position(), Utils::getWidth(230.4f), Utils::getHeight(942.08f));
    EXPECT_FLOAT_EQ(s.advanceButton()->scale(), s.advanceButtonScale());
    EXPECT_NEAR(s.basicButton()->scale(), 0.75f * basicScale, 1e-5);

    // After the switch, and after task 6 is done: still nothing.
    const TraySnapshot after = snapshot(s);
    ASSERT_TRUE(r.host.tapNode("advanceButton"));
    r.host.advance(1.0);
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));
    expectSame(snapshot(s), after);
    // Basic too: no basic task is due.
    ASSERT_TRUE(r.host.tapNode("basicButton"));
    r.host.advance(1.0);
    expectSame(snapshot(s), after);
    EXPECT_TRUE(s.advanceTrayShown());
}

// The way back mirrors the way in: flags and z-orders turn over at the press, and half a second
// later the trays and buttons have changed places again.
TEST(TrayButtons, BasicBringsTheBasicTrayBackWhenABasicTaskIsDue) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    r.enterAdvanced();
    // Taken after entering the advanced tray, when Advance is the front button at full scale, so
    // that 0.75 of it is the right size for the back.
    const float advanceFull = s.advanceButton()->scale();
    // Basic acts when a basic task is due. Without this line task 6 would still be due and the tap
    // would be ignored.
    s.setDue(3);
    ASSERT_TRUE(r.host.tapNode("basicButton"));
    EXPECT_TRUE(s.basicTrayShown());
    EXPECT_FALSE(s.advanceTrayShown());
    EXPECT_EQ(s.basicButton()->zOrder(), 100);
    EXPECT_EQ(s.advanceButton()->zOrder(), 99);
    r.host.advance(0.5);
    EXPECT_FALSE(s.buttonsMoving());
    EXPECT_NEAR_PT(s.basicTray()->position(), s.basicTrayHome().x, s.basicTrayHome().y);
    EXPECT_NEAR_PT(s.advanceTray()->position(), -0.5f * kRoomW, 0);
    EXPECT_NEAR_PT(s.basicButton()->position(), Utils::getWidth(92.16f), Utils::getHeight(921.6f));
    EXPECT_FLOAT_EQ(s.basicButton()->scale(), s.basicButtonScale());
    EXPECT_NEAR(s.advanceButton()->scale(), 0.75f * advanceFull, 1e-5);
}

// The hand-over from task 5 starts a repeating timer, and the wobble is an action which that timer
// starts on the button. The test therefore checks the schedule and the running action separately.
TEST(TrayButtons, TheAdvanceButtonWobblesEverySecondUntilPressed) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    // A press before the wobble starts does not prevent it.
    s.setDue(5);
    s.trays().handOver(s.room().task(5));
    const double started = r.host.now();
    EXPECT_TRUE(s.room().isScheduled("advanceButtonAnim"));
    EXPECT_FALSE(s.advanceButton()->isRunningAnyAction());
    // One frame past the full second, so that the timer has fired and the action it starts is
    // already running.
    r.host.advanceTo(started + 1.0 + 1.0 / 60);
    EXPECT_TRUE(s.advanceButton()->isRunningAnyAction());
    // The wobble begun at 1.0 is over by 1.8, which leaves a rest before the next one at 2.0.
    r.host.advanceTo(started + 1.8);
    EXPECT_FALSE(s.advanceButton()->isRunningAnyAction());
    r.host.advanceTo(started + 2.0 + 1.0 / 60);
    EXPECT_TRUE(s.advanceButton()->isRunningAnyAction());

    // Even an ignored press stops it: here a switch is still animating.
    s.buttonsMoving() = true;
    // With the moving flag set by hand the press cannot switch trays, yet it still removes the
    // timer. Stopping the wobble must therefore not depend on the switch going ahead.
    ASSERT_TRUE(r.host.tapNode("advanceButton"));
    EXPECT_FALSE(s.room().isScheduled("advanceButtonAnim"));
    EXPECT_FALSE(s.advanceTrayShown());
}

// The front button is at full scale after the switch wherever in its wobble the press lands
// (a wobble's last step would otherwise win and leave it at the back button's scale).
TEST(TrayButtons, AdvancePressedDuringItsWobbleEndsAtFullScale) {
    // The offsets run from the first frame of the wobble to near its end, as the scale differs at
    // each point.
    for (double into : {1.0 / 60, 0.05, 0.3, 0.7}) {
        OpenRoom r;
        r.pressContinue();
        const RoomView s = r.view();
        s.setDue(game::Trays::kNoTask);
        s.trays().handOver(s.room().task(5));
        // The first wobble starts one second after the hand-over, so adding the offset puts the
        // press that far into it.
        r.host.advanceTo(r.host.now() + 1.0 + into);
        ASSERT_TRUE(r.host.tapNode("advanceButton"));
        r.host.advance(1.0);
        EXPECT_TRUE(s.advanceTrayShown()) << into;
        // Both axes are read, as a wobble that stretches them differently could leave just one of
        // them wrong.
        EXPECT_FLOAT_EQ(s.advanceButton()->scaleX(), s.advanceButtonScale()) << into;
        EXPECT_FLOAT_EQ(s.advanceButton()->scaleY(), s.advanceButtonScale()) << into;
        EXPECT_EQ(s.advanceButton()->zOrder(), 100) << into;
    }
}

// Joins the two trays' flags into one row of ten, where index i stands for task i + 1. The task
// after k is then at index k: after task 3, index 3 is set, which is task 4.
TEST(HandOver, EachTaskPassesTheActiveFlagToTheNext) {
    for (int k = 1; k <= 10; ++k) {
        OpenRoom r;
        r.pressContinue();
        const RoomView s = r.view();
        r.onlyTask(k);
        // Disarms all the tools first, so an armed flag found afterwards could have come only from
        // the hand-over.
        s.setArmed({});
        s.trays().handOver(s.room().task(k));
        std::array<bool, 10> active{};
        for (int i = 0; i < 5; ++i) {
            active[i] = s.basicTaskActive()[i];
            active[i + 5] = s.advanceTaskActive()[i];
        }
        std::array<bool, 10> expected{};
        // Tasks 5 and 10 end their trays. After 5 nothing is due until Advance is pressed, and
        // after 10 no task follows.
        if (k != 5 && k != 10) expected[k] = true;
        EXPECT_EQ(active, expected) << "task " << k;
        EXPECT_EQ(s.room().isScheduled("advanceButtonAnim"), k == 5) << k;
        // The armed flags are the touch routing's alone.
        for (bool a : s.basicToolArmed())
            EXPECT_FALSE(a) << k;
        EXPECT_FALSE(s.nextPatientButton()->visible()) << k;
    }
}

// --- the flow as the state line shows it -------------------------------------------------------

// A tray's five flags as a row of 0 and 1, from the state line.
std::string row(const engine::Json& flags) {
    std::string out;
    for (const engine::Json& f : flags)
        out += f.get<bool>() ? '1' : '0';
    return out;
}

// The armed list holds task numbers from 1 to 10, and each string has one digit per tool of its
// tray, the tray's first task leftmost. The list does not own its numbers; they last because the
// case table is a local of the test that reads it.
struct FlagsCase {
    const char* what;
    int due;
    std::initializer_list<int> armed;
    const char *basicTaskActive, *basicToolArmed, *advanceTaskActive, *advanceToolArmed;
};

// In the case with task 7 due and tools 2 and 8 armed, 7 is the second advanced task, giving
// 01000. Tool 2 is second in the basic row, giving 01000, and tool 8 is third in the advanced row,
// giving 00100.
TEST(TrayFlow, TheStateLineShowsTheDueTaskAndTheArmedToolsAsTheirArrays) {
    const FlagsCase kCases[] = {
        {"the start", 1, {1}, "10000", "10000", "00000", "00000"},
        {"task 3 taken", 3, {1, 2, 4, 5, 6, 7, 8, 9, 10}, "00100", "11011", "00000", "11111"},
        {"between the trays",
         game::Trays::kNoTask,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         "00000",
         "11111",
         "00000",
         "11111"},
        {"task 7 due, two tools armed", 7, {2, 8}, "00000", "01000", "01000", "00100"},
        {"the last task taken",
         10,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         "00000",
         "11111",
         "00001",
         "11110"},
    };
    for (const FlagsCase& c : kCases) {
        OpenRoom r;
        r.view().setDue(c.due);
        r.view().setArmed(c.armed);
        engine::Json line = engine::Json::object();
        r.room->describeState(line);
        EXPECT_EQ(row(line["basicTaskActive"]), c.basicTaskActive) << c.what;
        EXPECT_EQ(row(line["basicToolArmed"]), c.basicToolArmed) << c.what;
        EXPECT_EQ(row(line["advanceTaskActive"]), c.advanceTaskActive) << c.what;
        EXPECT_EQ(row(line["advanceToolArmed"]), c.advanceToolArmed) << c.what;
    }
}

// A task hands over on every drag once done; the task after it stays due until it is done.
TEST(TrayFlow, AHandOverOnceMoreChangesNothing) {
    for (int k = 1; k <= 10; ++k) {
        OpenRoom r;
        const RoomView s = r.view();
        // The task that is already due once k is done: 4 after 3, but none after 5 or 10, because
        // neither tray's last task names a successor.
        const int next = k % 5 == 0 ? game::Trays::kNoTask : k + 1;
        s.setDue(next);
        s.trays().handOver(s.room().task(k));
        EXPECT_EQ(s.trays().due(), next) << k;
        // The last basic task's wobble comes back with each; it is the same wobble.
        EXPECT_EQ(s.room().isScheduled("advanceButtonAnim"), k == 5) << k;
    }
}

// Tracks the armed flags through a press, a release and a switch. Taking a tool disarms the whole
// basic row, letting go arms both rows, and Advance then resets its own row while the basic row
// stays armed.
TEST(TrayFlow, AReleaseArmsEveryToolAndAdvanceStartsTheAdvancedOnesOver) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    r.host.down(r.centreOf(wash(s).button));
    EXPECT_EQ(s.basicToolArmed(), (std::array<bool, 5>{}));
    r.host.up(kAway);
    EXPECT_EQ(s.basicToolArmed(), (std::array<bool, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(s.advanceToolArmed(), (std::array<bool, 5>{1, 1, 1, 1, 1}));
    r.enterAdvanced();
    EXPECT_EQ(s.trays().due(), 6);
    EXPECT_EQ(s.basicToolArmed(), (std::array<bool, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(s.advanceToolArmed(), (std::array<bool, 5>{1, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace gametest
