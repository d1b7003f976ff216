// The overlays: the diagnosis chart that opens the room, the checklist (ticks by completion
// flags, the hand-overs it makes, close and reopen), the completion star with its fireworks,
// the progress bar and the small effects.

#include <gtest/gtest.h>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ServiceAccess.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::Utils;

TEST(Chart, TheChartSlidesInAndTheContinueButtonSendsItAwayAndOpensTheRoom) {
    OpenRoom r(4, 2);
    const float W = 768, H = 1024;
    engine::Node* chart = r.view().diagnosisChart();
    r.host.advanceTo(1.5);
    EXPECT_NEAR_PT(chart->position(), 1.5f * W, 0.5f * H);
    r.host.advanceTo(1.6);
    EXPECT_NEAR_PT(chart->position(), 0.47f * W, 0.5f * H);
    r.host.advanceTo(1.7);
    EXPECT_NEAR_PT(chart->position(), 0.5f * W, 0.5f * H);
    EXPECT_FALSE(r.room->isTouchEnabled());

    r.host.advance(1.0);
    ASSERT_TRUE(r.host.tapNode("continueButton"));
    // Touch comes on with the press itself, not when the chart has finished leaving.
    EXPECT_TRUE(r.room->isTouchEnabled());
    const double tapped = r.host.now();
    r.host.advanceTo(tapped + 0.1);
    // The way out first draws back a little to 0.48 W and then covers a whole window width in the
    // next tenth of a second, ending at 1.48 W.
    EXPECT_NEAR_PT(chart->position(), 0.48f * W, 0.5f * H);
    r.host.advanceTo(tapped + 0.2);
    EXPECT_NEAR_PT(chart->position(), 1.48f * W, 0.5f * H);
}

// On a phone narrower than 9:16 the adapted chart would be wider than the window: it is fitted
// inside it, and parked and sent away it waits wholly off the screen.
TEST(Chart, OnANarrowPhoneTheChartFitsAndWaitsWhollyOffTheScreen) {
    // Both windows are narrower than 9:16, which is 0.5625: 390 by 844 is about 0.462 and 360 by
    // 800 is 0.45.
    for (const engine::Size window : {engine::Size(390, 844), engine::Size(360, 800)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(window.width)) + "x" +
                     std::to_string(static_cast<int>(window.height)));
        OpenRoom r(1, 1, true, window);
        engine::Node* chart = r.view().diagnosisChart();
        // Before it slides in, the chart's left edge must lie at or beyond the right border of the
        // window.
        EXPECT_GE(chart->boundingBox().minX(), window.width);
        r.host.advanceTo(2.5);
        const engine::Rect shown = chart->boundingBox();
        EXPECT_GE(shown.minX(), 0);
        EXPECT_LE(shown.maxX(), window.width);
        // At a width of 390 the chart is fitted to 374.4, which leaves a margin on both sides.
        EXPECT_NEAR(shown.size.width, 0.96f * window.width, 0.01f);
        ASSERT_TRUE(r.host.tapNode("continueButton"));
        r.host.advance(0.2);
        // Sent away to 1.48 W with half its width being 0.48 W, the chart has its left edge
        // exactly on the window's border, at 390 for the wider phone. The small allowance is for
        // rounding.
        EXPECT_GE(chart->boundingBox().minX(), window.width - 0.01f);
    }
}

// --- checklist ---------------------------------------------------------------------------------

std::vector<bool> ticks(const RoomView& s) {
    // Collects the ticks in task order, so entry 0 belongs to task 1. A tick that does not exist
    // reads as false, the same as a hidden one.
    std::vector<bool> out;
    for (engine::Sprite* t : s.taskTick())
        out.push_back(t && t->visible());
    return out;
}

// Run on a room where no task is done, so all ten ticks must exist and all must be hidden.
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
    // The chart is a child of the overlay, so it is centred by the overlay's own content size and
    // not by the room's size.
    const engine::Size os = s.checklistOverlay()->contentSize();
    EXPECT_NEAR_PT(s.checklistChart()->position(), 0.5f * os.width, 0.5f * os.height);

    const engine::Size c = s.checklistChart()->contentSize();
    // Fractions of the chart's size, listed by task. Tasks 1 to 5 are in the left column and 6 to
    // 10 in the right. The fourth and fifth entries are not in descending order: task 5 sits at
    // 0.45, above task 4 at 0.3.
    const engine::Vec2 at[10] = {{0.4f, 0.82f},  {0.4f, 0.7f},   {0.4f, 0.58f}, {0.4f, 0.3f},
                                 {0.4f, 0.45f},  {0.86f, 0.82f}, {0.86f, 0.7f}, {0.86f, 0.58f},
                                 {0.86f, 0.45f}, {0.86f, 0.3f}};
    for (int i = 0; i < 10; ++i) {
        engine::Sprite* t = s.taskTick()[i];
        ASSERT_NE(t, nullptr);
        // Names count from 1 while the list counts from 0.
        EXPECT_EQ(t->name(), "taskTick" + std::to_string(i + 1));
        EXPECT_EQ(t->parent(), s.checklistChart());
        EXPECT_EQ(imageOf(t), "checklist_tick.png");
        EXPECT_NEAR_PT(t->position(), at[i].x * c.width, at[i].y * c.height);
        EXPECT_FALSE(t->visible()) << i;
    }
    auto* close = dynamic_cast<engine::MenuItem*>(r.host.find("checklistCloseButton"));
    ASSERT_NE(close, nullptr);
    // The button sits in a menu and that menu sits on the chart, hence the two steps up.
    EXPECT_EQ(close->parent()->parent(), s.checklistChart());
    EXPECT_NEAR_PT(close->position(), 0.97f * c.width, 0.95f * c.height);
    EXPECT_EQ(imageOf(close->normalImage()), "cut_button.png");
}

TEST(Checklist, TicksFollowTheFlagsAndEveryOpeningIsBuiltAfresh) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    r.onlyTask(4);
    // Sets the flags behind tasks 1, 2 and 3: all the dirt, both eyes and the teeth. The ticks are
    // worked out from these flags when the checklist opens, so no task has to be played through.
    wash(s).dirtCleared.fill(true);
    drops(s).leftEyeDone = drops(s).rightEyeDone = teeth(s).teethDone = true;
    ASSERT_TRUE(r.host.tapNode("checklistButton"));
    EXPECT_EQ(ticks(s), (std::vector<bool>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    // Kept to tell a rebuilt checklist from a reused one.
    engine::Sprite* first = s.checklistOverlay();

    // Pressing again while open builds nothing.
    ASSERT_TRUE(r.host.tapNode("checklistButton"));
    EXPECT_EQ(s.checklistOverlay(), first);

    ASSERT_TRUE(r.host.tapNode("checklistCloseButton"));
    EXPECT_FALSE(s.checklistOpen());
    // Closing hides the overlay but leaves it in existence, so this pointer can still be read here
    // and after the next opening.
    EXPECT_FALSE(first->visible());

    // One eye alone does not make task 2; the left column shows tasks 5 above 4.
    drops(s).rightEyeDone = false;
    // The germs light task 4; nails, injection, ice and medicine light 5, 6, 8 and 10. Tasks 7 and
    // 9 have no flag set and stay dark, and task 2 goes dark again because one eye has been taken
    // back.
    tweezers(s).germPicked.fill(true);
    nails(s).nailsDone = injection(s).injectionDone = ice(s).iceDone = medicine(s).medicineDone =
        true;
    ASSERT_TRUE(r.host.tapNode("checklistButton"));
    // The first overlay still exists, so a different address means that a new one was built.
    EXPECT_NE(s.checklistOverlay(), first);
    EXPECT_TRUE(s.checklistOverlay()->visible());
    EXPECT_FALSE(first->visible());
    EXPECT_EQ(ticks(s), (std::vector<bool>{1, 0, 1, 1, 1, 1, 0, 1, 0, 1}));
    // The ticks shown are the new chart's.
    EXPECT_EQ(s.taskTick()[0]->parent(), s.checklistChart());
    // Whatever it shows, only task 10 shows the next-patient button.
    EXPECT_FALSE(s.nextPatientButton()->visible());
}

// One row: the task that is due before the checklist opens, the completion flags at that time and
// the task that must be due afterwards.
struct HandOverCase {
    const char* what;
    int dueBefore;
    // The dirt and germs values are spread over the whole set of spots or germs, so a row means
    // all of them or none.
    bool dirt, leftEye, rightEye, germs, teeth;
    int dueAfter;
};

// Opening the checklist moves the due task past finished ones. With dirt and both eyes done it
// goes from 1 to 3 in a single opening. It stops at 3 even if the teeth are done, needs both eyes
// to leave 2, and goes from 4 to 5 once the germs are picked. Flags of tasks before the due one
// never move it back.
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
        // A new room for each row, so no flag or due task is left over from the row before.
        OpenRoom r;
        r.pressContinue();
        const RoomView s = r.view();
        s.setDue(c.dueBefore);
        wash(s).dirtCleared.fill(c.dirt);
        drops(s).leftEyeDone = c.leftEye;
        drops(s).rightEyeDone = c.rightEye;
        tweezers(s).germPicked.fill(c.germs);
        teeth(s).teethDone = c.teeth;
        // The first opening must already reach the final task, and the second and third must leave
        // it there. A hand-over that was repeated at each opening would show up as a due task that
        // keeps moving.
        for (int opening = 0; opening < 3; ++opening) {
            ASSERT_TRUE(r.host.tapNode("checklistButton"));
            EXPECT_EQ(s.trays().due(), c.dueAfter) << c.what << " opening " << opening;
            ASSERT_TRUE(r.host.tapNode("checklistCloseButton"));
        }
    }
}

// All five basic tasks are marked as done and the fifth is handed over, which ends the basic
// phase. The openings that follow must not make any basic task active again, since the advance
// button is meant to be usable from here on.
TEST(Checklist, AfterTheBasicTasksOpeningsDoNotBlockTheAdvanceButton) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    wash(s).dirtCleared.fill(true);
    drops(s).leftEyeDone = drops(s).rightEyeDone = teeth(s).teethDone = nails(s).nailsDone = true;
    tweezers(s).germPicked.fill(true);
    s.setDue(5);
    s.trays().handOver(s.room().task(5));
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
    // The press does more than show the tray: the first task on it becomes active.
    EXPECT_TRUE(s.advanceTaskActive()[0]);
}

// --- completion, hand-over, progress ---------------------------------------------------------

class Completion : public ::testing::TestWithParam<bool> {};

// Calls completeTask directly, so the effects are tested without playing the task. The tray passed
// in becomes the parent of the star, which is therefore placed relative to the button on the same
// tray.
TEST_P(Completion, StarBesideTheButtonFireworksChimeAndAJellyChecklist) {
    const bool sound = GetParam();
    OpenRoom r(1, 1, sound);
    r.pressContinue();
    const RoomView s = r.view();
    r.host.audio().calls.clear();
    s.overlays().completeTask(teeth(s).button, s.basicTray());
    const double at = r.host.now();

    auto* star = dynamic_cast<engine::Sprite*>(r.host.find("completionStar"));
    // The checks below read through this pointer, so a missing star ends the test here.
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->parent(), s.basicTray());
    EXPECT_EQ(star->imageName(), "complete_star.png");
    const engine::Vec2 b = teeth(s).button->position();
    // The offset is 40 to the right and 35 down, passed through Utils so that it scales with the
    // window like the layout does.
    EXPECT_NEAR_PT(star->position(), b.x + Utils::getWidth(40), b.y - Utils::getHeight(35));
    const float full = teeth(s).button->scale();  // the same multi-resolution scale
    // The star grows past its full size to 1.05 times at 0.1 s and has settled back to 1 by 0.3 s.
    r.host.advanceTo(at + 0.1);
    EXPECT_NEAR(star->scale(), 1.05f * full, 1e-4);
    r.host.advanceTo(at + 0.3);
    EXPECT_NEAR(star->scale(), full, 1e-4);
    r.host.advance(5);
    EXPECT_EQ(r.host.find("completionStar"), star);  // it stays

    auto* fw = dynamic_cast<engine::ParticleSystem*>(r.host.find("fireworks"));
    ASSERT_NE(fw, nullptr);
    EXPECT_EQ(fw->parent(), &s.room());
    // High enough to show above the room's z-order-0 children, the checklist overlay among them.
    EXPECT_EQ(fw->zOrder(), 100);
    EXPECT_EQ(fw->file(), "pastelfirework.plist");
    EXPECT_NEAR_PT(fw->position(), star->position().x, star->position().y);
    // Of all the effects of a completed task checked here, the chime alone depends on the sound
    // switch.
    EXPECT_EQ(r.host.audio().count("effect-play", "zh_star_ding.mp3"), sound ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sound, Completion, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "soundOn" : "soundOff"; });

// The button is at rest before the call, so the action seen one frame later was started by
// completeTask. Using the advanced tray also shows that the star follows the tray it is given.
TEST(Completion, TheChecklistButtonJellies) {
    OpenRoom r;
    r.pressContinue();
    EXPECT_FALSE(r.view().checklistButton()->isRunningAnyAction());
    r.view().overlays().completeTask(medicine(*r.room).button, r.view().advanceTray());
    r.host.frame();
    EXPECT_TRUE(r.view().checklistButton()->isRunningAnyAction());
    EXPECT_EQ(r.host.find("completionStar")->parent(), r.view().advanceTray());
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
    // The two numbers are 0.5 of 768 and 0.1 of 1024: centred, near the bottom.
    EXPECT_NEAR_PT(s.progressBorder()->position(), Utils::getWidth(384), Utils::getHeight(102.4f));
    EXPECT_EQ(s.progressBar()->parent(), s.progressBorder());
    EXPECT_EQ(s.progressBar()->zOrder(), 1);
    EXPECT_EQ(imageOf(s.progressBar()->sprite()), "mainProgress.png");
    // A midpoint of zero with a change rate of 1 across and 0 up makes the bar grow from the left
    // edge to the right at full height.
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
        // Pressing the button puts its tool in hand. The tag check makes sure that the step
        // measured below belongs to the task under test.
        r.host.down(at);
        ASSERT_EQ(s.currentTool()->tag(), s.room().task(k).toolTag()) << k;
        // The growth is measured from here, because the bar keeps its value from one tool to the
        // next.
        const float before = s.progressBar()->percentage();
        s.overlays().progress();
        EXPECT_NEAR(s.progressBar()->percentage() - before, k == 1 ? 0.1f : 0.4f, 1e-5) << k;
        r.host.up(at);
    }

    // Kept because finishing clears the room's own pointer to the border. The bar can still be
    // read right after the call, but must not be touched once the next frame has run and the
    // border has left the scene.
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

// A tool is put in hand without any task: the room owns the sprite through addChild, and
// currentTool() returns a reference, so it can be assigned.
TEST(SmallEffects, EnableTouchAndTheNextPatientWobble) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    engine::Sprite* tool = engine::Sprite::create(*engine::currentContext(), "spoon.png");
    s.room().addChild(tool);
    s.currentTool() = tool;
    // Touch is switched off first so that EnableTouch has something to change. The call does two
    // things: it turns touch back on and hides the tool in hand.
    s.room().setTouchEnabled(false);
    s.overlays().EnableTouch();
    EXPECT_TRUE(s.room().isTouchEnabled());
    EXPECT_FALSE(tool->visible());

    s.overlays().btnNextAnim();
    // As with the checklist button, the action is looked for after one frame has run.
    r.host.frame();
    EXPECT_TRUE(s.nextPatientButton()->isRunningAnyAction());
}

}  // namespace
}  // namespace gametest
