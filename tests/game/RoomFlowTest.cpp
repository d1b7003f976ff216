// The frame around the tasks: the tray switch and its guards, the Advance button's wobble, the
// checklist (ticks by completion flags, the hand-overs it makes, close and reopen), the
// completion star with its fireworks, the hand-over of the active task and the progress bar.

#include <gtest/gtest.h>

#include "engine/scene/ParticleSystem.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::Utils;
// Presses the room's buttons, or sets task flags directly through the room view, and compares what
// the trays, checklist, overlays and flags hold before, during and after the animations. Every
// test presses continue first, because the room takes touches only after that. The view refers to
// the live room, so one view kept in a test shows each later change. Which task is due is the
// state that ties the parts together: it decides whether a tray button acts, what the checklist
// hands on and when the Advance button starts to wobble. The two constants hide the fixture's of
// the same names.
constexpr float kRoomW = 768, kRoomH = 1024;

// Holds copies of the values, not pointers to the nodes, so a snapshot taken before a press keeps
// the old layout while the room moves on.
struct TraySnapshot {
    engine::Vec2 basicTray, advanceTray, basicButton, advanceButton;
    float basicScale, advanceScale;
    int basicZ, advanceZ;
};

// The braces fill the struct by position: four places, two scales, two z orders. Reordering the
// members without this list would mix up places or scales with no error from the compiler.
TraySnapshot snapshot(const RoomView& s) {
    return {s.basicTray()->position(),     s.advanceTray()->position(), s.basicButton()->position(),
            s.advanceButton()->position(), s.basicButton()->scale(),    s.advanceButton()->scale(),
            s.basicButton()->zOrder(),     s.advanceButton()->zOrder()};
}

// Places and scales are compared with a tolerance because they come out of animations in floats;
// the z orders are integers and must match exactly.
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

TEST(TrayButtons, AdvanceIsIgnoredWhileAnyBasicTaskIsDue) {
    for (int due = 1; due <= 5; ++due) {
        OpenRoom r;
        r.pressContinue();
        r.onlyTask(due);
        const TraySnapshot before = snapshot(*r.room);
        ASSERT_TRUE(r.host.tapNode("advanceButton"));
        // One second is twice the length of a switch, so a switch begun by mistake would have
        // ended by now and would show in the snapshot, not only in the moving flag.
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

TEST(TrayButtons, AdvanceAfterTheBasicTasksSwitchesTraysInHalfASecond) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    const float basicScale = s.basicButton()->scale();
    s.setDue(5);
    // Task 5 is the last basic one: handing it over leaves no task due, which is what lets the
    // Advance button act. Task 6 becomes due only with the press.
    s.trays().handOver(s.room().task(5));
    ASSERT_TRUE(r.host.tapNode("advanceButton"));
    const double pressed = r.host.now();
    // Flags, shown tray and z orders change with the press itself; only places and scales take the
    // half second. Code that reads the flags during the slide already sees the new tray.
    EXPECT_TRUE(s.buttonsMoving());
    EXPECT_TRUE(s.advanceTrayShown());
    EXPECT_FALSE(s.basicTrayShown());
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(s.advanceToolArmed(), (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(s.basicButton()->zOrder(), 99);
    EXPECT_EQ(s.advanceButton()->zOrder(), 100);

    // A second press during the switch changes nothing.
    s.setDue(7);
    ASSERT_TRUE(r.host.tapNode("advanceButton"));
    // Task 7 is the second advanced slot. Had the second press run the switch again, task 6 would
    // be due and the first slot would be true instead.
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));

    r.host.advanceTo(pressed + 0.25);
    // Halfway through the time the tray is halfway out: -0.25 * 768 = -192, on its way to -384 at
    // half a second.
    EXPECT_NEAR(s.basicTray()->position().x, -0.25f * kRoomW, 1.0f);
    EXPECT_TRUE(s.buttonsMoving());
    r.host.advanceTo(pressed + 0.5);
    EXPECT_FALSE(s.buttonsMoving());
    EXPECT_NEAR_PT(s.basicTray()->position(), -0.5f * kRoomW, 0);
    EXPECT_NEAR_PT(s.advanceTray()->position(), s.advanceTrayHome().x, s.advanceTrayHome().y);
    // The places are shares of the 768 by 1024 design: the front button at 0.12 and 0.9 (92.16,
    // 921.6), the one behind at 0.3 and 0.92 (230.4, 942.08). The two buttons trade these places
    // at a switch.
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

TEST(TrayButtons, BasicBringsTheBasicTrayBackWhenABasicTaskIsDue) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    r.enterAdvanced();
    // Read while Advance is in front and at full size; after the switch back it must be 0.75 of
    // this value.
    const float advanceFull = s.advanceButton()->scale();
    // Basic acts only when a basic task is due. With an advanced task due, as enterAdvanced()
    // leaves it, the press would be ignored.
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
    // The timer fires one second after the hand-over; the extra sixtieth gives the started action
    // a frame to be running. By 1.8 seconds the wobble has ended, and the next one starts at 2.0.
    r.host.advanceTo(started + 1.0 + 1.0 / 60);
    EXPECT_TRUE(s.advanceButton()->isRunningAnyAction());
    r.host.advanceTo(started + 1.8);
    EXPECT_FALSE(s.advanceButton()->isRunningAnyAction());
    r.host.advanceTo(started + 2.0 + 1.0 / 60);
    EXPECT_TRUE(s.advanceButton()->isRunningAnyAction());

    // Even an ignored press stops it: here a switch is still animating.
    s.buttonsMoving() = true;
    ASSERT_TRUE(r.host.tapNode("advanceButton"));
    // The handler must stop the timer before it looks at its guards, since a press turned away by
    // the moving flag still ends the wobble while the tray stays as it was.
    EXPECT_FALSE(s.room().isScheduled("advanceButtonAnim"));
    EXPECT_FALSE(s.advanceTrayShown());
}

// The front button is at full scale after the switch wherever in its wobble the press lands
// (a wobble's last step would otherwise win and leave it at the back button's scale).
TEST(TrayButtons, AdvancePressedDuringItsWobbleEndsAtFullScale) {
    for (double into : {1.0 / 60, 0.05, 0.3, 0.7}) {
        OpenRoom r;
        r.pressContinue();
        const RoomView s = r.view();
        s.setDue(game::Trays::kNoTask);
        s.trays().handOver(s.room().task(5));
        // The first second waits for the timer and `into` then picks the moment within the wobble,
        // from its first frame to 0.7 seconds in.
        r.host.advanceTo(r.host.now() + 1.0 + into);
        ASSERT_TRUE(r.host.tapNode("advanceButton"));
        r.host.advance(1.0);
        EXPECT_TRUE(s.advanceTrayShown()) << into;
        // Both axes are checked because a wobble cut short may leave them unequal, which one scale
        // value would not show.
        EXPECT_FLOAT_EQ(s.advanceButton()->scaleX(), s.advanceButtonScale()) << into;
        EXPECT_FLOAT_EQ(s.advanceButton()->scaleY(), s.advanceButtonScale()) << into;
        EXPECT_EQ(s.advanceButton()->zOrder(), 100) << into;
    }
}

// --- checklist ---------------------------------------------------------------------------------

std::vector<bool> ticks(const RoomView& s) {
    std::vector<bool> out;
    for (engine::Sprite* t : s.taskTick())
        out.push_back(t && t->visible());
    return out;
}

TEST(Checklist, BuildsTheChartWithTenTicksOnTheRows) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    ASSERT_TRUE(r.host.tapNode("checklistButton"));
    ASSERT_TRUE(s.checklistOpen());
    ASSERT_NE(s.checklistOverlay(), nullptr);
    EXPECT_EQ(s.checklistOverlay()->parent(), &s.room());
    EXPECT_EQ(s.checklistOverlay()->zOrder(), 0);
    // Over every z-order-0 child before it (the settings overlay included).
    engine::Node* lastFlat = nullptr;
    for (const auto& c : s.room().children())
        if (c->zOrder() == 0) lastFlat = c.get();
    EXPECT_EQ(s.checklistOverlay(), lastFlat);
    EXPECT_EQ(imageOf(s.checklistOverlay()), "microscope_transparent_bg.png");
    const engine::Rect o = s.checklistOverlay()->boundingBox();
    EXPECT_NEAR(o.size.width, kRoomW, 0.01);
    EXPECT_NEAR(o.size.height, kRoomH, 0.01);
    EXPECT_NEAR_PT(s.checklistOverlay()->position(), 0.5f * kRoomW, 0.5f * kRoomH);
    ASSERT_EQ(s.checklistChart()->parent(), s.checklistOverlay());
    EXPECT_EQ(imageOf(s.checklistChart()), "checklist-1.png");
    // The chart is placed in the overlay's own content units, and the ticks in the chart's. The
    // overlay is scaled to cover the window, so window units would be wrong here.
    const engine::Size os = s.checklistOverlay()->contentSize();
    EXPECT_NEAR_PT(s.checklistChart()->position(), 0.5f * os.width, 0.5f * os.height);

    const engine::Size c = s.checklistChart()->contentSize();
    // Listed by task, not by row: the fourth entry is at height 0.3 and the fifth at 0.45, so task
    // 5 stands above task 4. The right column runs downwards in task order.
    const engine::Vec2 at[10] = {{0.4f, 0.82f},  {0.4f, 0.7f},   {0.4f, 0.58f}, {0.4f, 0.3f},
                                 {0.4f, 0.45f},  {0.86f, 0.82f}, {0.86f, 0.7f}, {0.86f, 0.58f},
                                 {0.86f, 0.45f}, {0.86f, 0.3f}};
    for (int i = 0; i < 10; ++i) {
        engine::Sprite* t = s.taskTick()[i];
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name(), "taskTick" + std::to_string(i + 1));
        EXPECT_EQ(t->parent(), s.checklistChart());
        EXPECT_EQ(imageOf(t), "checklist_tick.png");
        EXPECT_NEAR_PT(t->position(), at[i].x * c.width, at[i].y * c.height);
        EXPECT_FALSE(t->visible()) << i;
    }
    auto* close = dynamic_cast<engine::MenuItem*>(r.host.find("checklistCloseButton"));
    ASSERT_NE(close, nullptr);
    // The button sits in a menu and the menu in the chart, hence two steps up.
    EXPECT_EQ(close->parent()->parent(), s.checklistChart());
    EXPECT_NEAR_PT(close->position(), 0.97f * c.width, 0.95f * c.height);
    EXPECT_EQ(imageOf(close->normalImage()), "cut_button.png");
}

TEST(Checklist, TicksFollowTheFlagsAndEveryOpeningIsBuiltAfresh) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    r.onlyTask(4);
    wash(s).dirtCleared.fill(true);
    drops(s).leftEyeDone = drops(s).rightEyeDone = teeth(s).teethDone = true;
    ASSERT_TRUE(r.host.tapNode("checklistButton"));
    EXPECT_EQ(ticks(s), (std::vector<bool>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    engine::Sprite* first = s.checklistOverlay();

    // Pressing again while open builds nothing.
    ASSERT_TRUE(r.host.tapNode("checklistButton"));
    EXPECT_EQ(s.checklistOverlay(), first);

    ASSERT_TRUE(r.host.tapNode("checklistCloseButton"));
    EXPECT_FALSE(s.checklistOpen());
    // Closing hides the overlay and leaves it in place, so `first` can still be read here and
    // after the next opening, where it must stay hidden beside the new one.
    EXPECT_FALSE(first->visible());

    // One eye alone does not make task 2; the left column shows tasks 5 above 4.
    drops(s).rightEyeDone = false;
    tweezers(s).germPicked.fill(true);
    nails(s).nailsDone = injection(s).injectionDone = ice(s).iceDone = medicine(s).medicineDone =
        true;
    ASSERT_TRUE(r.host.tapNode("checklistButton"));
    EXPECT_NE(s.checklistOverlay(), first);
    EXPECT_TRUE(s.checklistOverlay()->visible());
    EXPECT_FALSE(first->visible());
    // By task: dirt 1, eyes 2, teeth 3, germs 4, nails 5, injection 6, ice 8, medicine 10. Slot 2
    // is off because one eye is missing; 7 and 9 were never set.
    EXPECT_EQ(ticks(s), (std::vector<bool>{1, 0, 1, 1, 1, 1, 0, 1, 0, 1}));
    // The ticks shown are the new chart's.
    EXPECT_EQ(s.taskTick()[0]->parent(), s.checklistChart());
    // Whatever it shows, only task 10 shows the next-patient button.
    EXPECT_FALSE(s.nextPatientButton()->visible());
}

struct HandOverCase {
    const char* what;
    int dueBefore;
    bool dirt, leftEye, rightEye, germs, teeth;
    int dueAfter;
};

// An opening passes a due task on if its own work is done and repeats this for the next one. With
// 1 due and dirt and eyes done it goes 1, 2, 3 and stops, since a finished task 3 is not passed on
// here. With only one eye done it stays at 2. Flags of tasks before the due one change nothing,
// and with no task due it stays so.
const HandOverCase kHandOvers[] = {
    {"nothing done", 1, false, false, false, false, false, 1},
    {"dirt clean", 1, true, false, false, false, false, 2},
    {"dirt and eyes: on to 3", 1, true, true, true, false, false, 3},
    {"one eye", 2, true, true, false, false, false, 2},
    {"both eyes", 2, true, true, true, false, false, 3},
    {"teeth are not handed over here", 3, true, true, true, false, true, 3},
    {"germs picked", 4, true, true, true, true, true, 5},
    {"done tasks stay done", 5, true, true, true, true, true, 5},
    {"basic phase over", game::Trays::kNoTask, true, true, true, true, true, game::Trays::kNoTask},
};

TEST(Checklist, OpeningHandsOnTheTasksThatAreAlreadyDone) {
    for (const HandOverCase& c : kHandOvers) {
        OpenRoom r;
        r.pressContinue();
        const RoomView s = r.view();
        s.setDue(c.dueBefore);
        wash(s).dirtCleared.fill(c.dirt);
        drops(s).leftEyeDone = c.leftEye;
        drops(s).rightEyeDone = c.rightEye;
        tweezers(s).germPicked.fill(c.germs);
        teeth(s).teethDone = c.teeth;
        // The first opening makes all the hand-overs; the next two must not move the due task
        // further. Closing in between matters, because a press on an open checklist builds
        // nothing.
        for (int opening = 0; opening < 3; ++opening) {
            ASSERT_TRUE(r.host.tapNode("checklistButton"));
            EXPECT_EQ(s.trays().due(), c.dueAfter) << c.what << " opening " << opening;
            ASSERT_TRUE(r.host.tapNode("checklistCloseButton"));
        }
    }
}

TEST(Checklist, AfterTheBasicTasksOpeningsDoNotBlockTheAdvanceButton) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    wash(s).dirtCleared.fill(true);
    drops(s).leftEyeDone = drops(s).rightEyeDone = teeth(s).teethDone = nails(s).nailsDone = true;
    tweezers(s).germPicked.fill(true);
    s.setDue(5);
    s.trays().handOver(s.room().task(5));
    // All five basic tasks are flagged done and none is due. An opening that made one due again
    // would leave the Advance button ignored, so the openings are repeated before the press.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(r.host.tapNode("checklistButton"));
        ASSERT_TRUE(r.host.tapNode("checklistCloseButton"));
    }
    for (bool f : s.basicTaskActive())
        EXPECT_FALSE(f);
    // The checklist does not block the room: the Advance press goes through while it is open.
    ASSERT_TRUE(r.host.tapNode("checklistButton"));
    ASSERT_TRUE(r.host.tapNode("advanceButton"));
    EXPECT_TRUE(s.advanceTrayShown());
    EXPECT_TRUE(s.advanceTaskActive()[0]);
}

// --- completion, hand-over, progress ---------------------------------------------------------

class Completion : public ::testing::TestWithParam<bool> {};

TEST_P(Completion, StarBesideTheButtonFireworksChimeAndAJellyChecklist) {
    const bool sound = GetParam();
    OpenRoom r(1, 1, sound);
    r.pressContinue();
    const RoomView s = r.view();
    // Drops the sounds made while the room opened, so the count below belongs to the completion
    // alone.
    r.host.audio().calls.clear();
    s.overlays().completeTask(teeth(s).button, s.basicTray());
    const double at = r.host.now();

    auto* star = dynamic_cast<engine::Sprite*>(r.host.find("completionStar"));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->parent(), s.basicTray());
    EXPECT_EQ(star->imageName(), "complete_star.png");
    const engine::Vec2 b = teeth(s).button->position();
    // The star lies 40 design units right of the button's centre and 35 below it. The sum works
    // because both are children of the same tray and share its coordinates.
    EXPECT_NEAR_PT(star->position(), b.x + Utils::getWidth(40), b.y - Utils::getHeight(35));
    const float full = teeth(s).button->scale();  // the same multi-resolution scale
    // The star overshoots to 1.05 of the button's scale at 0.1 seconds and is back at exactly that
    // scale by 0.3.
    r.host.advanceTo(at + 0.1);
    EXPECT_NEAR(star->scale(), 1.05f * full, 1e-4);
    r.host.advanceTo(at + 0.3);
    EXPECT_NEAR(star->scale(), full, 1e-4);
    r.host.advance(5);
    EXPECT_EQ(r.host.find("completionStar"), star);  // it stays

    auto* fw = dynamic_cast<engine::ParticleSystem*>(r.host.find("fireworks"));
    ASSERT_NE(fw, nullptr);
    EXPECT_EQ(fw->parent(), &s.room());
    EXPECT_EQ(fw->zOrder(), 100);
    EXPECT_EQ(fw->file(), "pastelfirework.plist");
    EXPECT_NEAR_PT(fw->position(), star->position().x, star->position().y);
    // The sound setting silences only the chime: star and fireworks are checked in both runs.
    EXPECT_EQ(r.host.audio().count("effect-play", "zh_star_ding.mp3"), sound ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sound, Completion, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "soundOn" : "soundOff"; });

TEST(Completion, TheChecklistButtonJellies) {
    OpenRoom r;
    r.pressContinue();
    EXPECT_FALSE(r.view().checklistButton()->isRunningAnyAction());
    r.view().overlays().completeTask(medicine(*r.room).button, r.view().advanceTray());
    r.host.frame();
    EXPECT_TRUE(r.view().checklistButton()->isRunningAnyAction());
    EXPECT_EQ(r.host.find("completionStar")->parent(), r.view().advanceTray());
}

TEST(HandOver, EachTaskPassesTheActiveFlagToTheNext) {
    for (int k = 1; k <= 10; ++k) {
        OpenRoom r;
        r.pressContinue();
        const RoomView s = r.view();
        r.onlyTask(k);
        // onlyTask() has armed the tool as well; clearing that here means an armed flag found
        // below could only come from the hand-over.
        s.setArmed({});
        s.trays().handOver(s.room().task(k));
        std::array<bool, 10> active{};
        for (int i = 0; i < 5; ++i) {
            active[i] = s.basicTaskActive()[i];
            active[i + 5] = s.advanceTaskActive()[i];
        }
        std::array<bool, 10> expected{};
        // Slot k, counted from 0, is task k + 1: after task 2, expected[2] stands for task 3. Task
        // 5 leaves task 6 to the Advance press, and task 10 has no next one; its index would also
        // lie past the end of the array.
        if (k != 5 && k != 10) expected[k] = true;
        EXPECT_EQ(active, expected) << "task " << k;
        EXPECT_EQ(s.room().isScheduled("advanceButtonAnim"), k == 5) << k;
        // The armed flags are the touch routing's alone.
        for (bool a : s.basicToolArmed())
            EXPECT_FALSE(a) << k;
        EXPECT_FALSE(s.nextPatientButton()->visible()) << k;
    }
}

TEST(ProgressBar, FillsByTheToolAndGoesWhenFull) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    s.overlays().createProgressBar();
    ASSERT_NE(s.progressBorder(), nullptr);
    ASSERT_NE(s.progressBar(), nullptr);
    EXPECT_EQ(s.progressBorder()->parent(), &s.room());
    EXPECT_EQ(s.progressBorder()->zOrder(), 100);
    EXPECT_EQ(imageOf(s.progressBorder()), "progressBorder.png");
    EXPECT_NEAR_PT(s.progressBorder()->position(), Utils::getWidth(384), Utils::getHeight(102.4f));
    EXPECT_EQ(s.progressBar()->parent(), s.progressBorder());
    EXPECT_EQ(s.progressBar()->zOrder(), 1);
    EXPECT_EQ(imageOf(s.progressBar()->sprite()), "mainProgress.png");
    // Midpoint and rate together make the bar grow from its left end in width only; its height
    // stays whole at any percentage.
    EXPECT_EQ(s.progressBar()->midpoint(), (engine::Vec2{0, 0}));
    EXPECT_EQ(s.progressBar()->barChangeRate(), (engine::Vec2{1, 0}));
    const engine::Size b = s.progressBorder()->contentSize();
    EXPECT_NEAR_PT(s.progressBar()->position(), 0.5f * b.width, 0.5f * b.height);
    EXPECT_FLOAT_EQ(s.progressBar()->percentage(), 0);

    s.overlays().progress();  // no tool yet: a big step
    EXPECT_NEAR(s.progressBar()->percentage(), 0.4f, 1e-5);
    // Then the tool in hand's step: small strokes for the wash, big ones for the others.
    for (int k : {1, 2, 5, 1}) {
        r.onlyTask(k);
        const engine::Vec2 at = r.centreOf(s.room().task(k).button);
        r.host.down(at);
        ASSERT_EQ(s.currentTool()->tag(), s.room().task(k).toolTag()) << k;
        const float before = s.progressBar()->percentage();
        s.overlays().progress();
        EXPECT_NEAR(s.progressBar()->percentage() - before, k == 1 ? 0.1f : 0.4f, 1e-5) << k;
        r.host.up(at);
    }

    // The pointer is taken first because finishing clears the view's border, the bar's parent. The
    // percentage is read before the next frame, after which the border is gone from the room and
    // `bar` must not be used.
    engine::ProgressTimer* bar = s.progressBar();
    s.overlays().finishProgressBar();
    EXPECT_FLOAT_EQ(bar->percentage(), 100);
    EXPECT_EQ(s.progressBorder(), nullptr);
    r.host.frame();
    EXPECT_TRUE(r.host.findAll("progressBorder").empty());
    // A step with no bar is logged, not a crash.
    s.overlays().progress();
    EXPECT_TRUE(r.host.logged("no progress bar"));
}

TEST(SmallEffects, EnableTouchAndTheNextPatientWobble) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    engine::Sprite* tool = engine::Sprite::create("spoon.png");
    s.room().addChild(tool);
    s.currentTool() = tool;
    // Touches are switched off first, so the check proves that EnableTouch() turns them on; it
    // also hides the tool in hand, for which any sprite will do.
    s.room().setTouchEnabled(false);
    s.overlays().EnableTouch();
    EXPECT_TRUE(s.room().isTouchEnabled());
    EXPECT_FALSE(tool->visible());

    s.overlays().btnNextAnim();
    r.host.frame();
    EXPECT_TRUE(s.nextPatientButton()->isRunningAnyAction());
}

}  // namespace
}  // namespace gametest
