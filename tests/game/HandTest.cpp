// The hand, which takes the room's touches: which tool button gives a tool (and when nothing
// happens at all), the tool under the finger with its picture, tag and hint arrow, the faces,
// the drag, the release rules, one finger at a time, and touch switched off under a finger.

#include <gtest/gtest.h>

#include <climits>

#include "engine/scene/Actions.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::Utils;

const engine::Vec2 kEmptyFloor{600, 80};  // no button, no menu item

std::array<bool, 10> armed(const RoomView& s) {
    std::array<bool, 10> a{};
    for (int i = 0; i < 5; ++i) {
        a[i] = s.basicToolArmed()[i];
        a[i + 5] = s.advanceToolArmed()[i];
    }
    return a;
}

TEST(TouchRouting, NoToolBeforeTheContinueButton) {
    OpenRoom r;
    r.host.advanceTo(2.0);
    r.host.tap(r.centreOf(wash(*r.room).button));
    EXPECT_EQ(r.view().currentTool(), nullptr);
    EXPECT_TRUE(wash(*r.room).button->visible());
    EXPECT_TRUE(r.view().basicToolArmed()[0]);
    EXPECT_FALSE(wash(*r.room).button->isRunningAnyAction());
}

TEST(TouchRouting, AtTheStartOnlyTheFoamButtonResponds) {
    for (int i = 1; i < 5; ++i) {
        OpenRoom r;
        r.pressContinue();
        engine::Sprite* button = r.room->task(i + 1).button;
        const auto before = armed(*r.room);
        r.host.down(r.centreOf(button));
        EXPECT_FALSE(button->isRunningAnyAction()) << i;
        EXPECT_EQ(r.face(), r.faceOf("character-%d-simle.png")) << i;
        EXPECT_EQ(r.view().currentTool(), nullptr) << i;
        EXPECT_LT(r.view().emptySlot()->position().x, 0) << i;  // still parked
        r.host.up(r.centreOf(button));
        // The release sets the laugh face but, with no tool ever made, re-arms nothing.
        EXPECT_EQ(armed(*r.room), before) << i;
        EXPECT_TRUE(button->visible()) << i;
    }
}

TEST(TouchRouting, PickingUpTheSpongeDraggingAndLettingGo) {
    OpenRoom r(1, 2);
    r.pressContinue();
    const RoomView s = r.view();
    const engine::Vec2 p = r.centreOf(wash(s).button) + engine::Vec2{3, -4};
    r.host.down(p);
    ASSERT_NE(s.currentTool(), nullptr);
    EXPECT_EQ(s.currentTool()->name(), "tool");
    EXPECT_EQ(imageOf(s.currentTool()), "foarm.png");
    EXPECT_EQ(s.currentTool()->tag(), 1);
    EXPECT_EQ(s.currentTool()->parent(), &s.room());
    EXPECT_EQ(s.currentTool()->zOrder(), 0);
    EXPECT_FLOAT_EQ(s.currentTool()->scale(), wash(s).button->scale());  // multi-resolution
    EXPECT_NEAR_PT(s.currentTool()->position(), p.x, p.y);
    EXPECT_TRUE(s.currentTool()->visible());
    EXPECT_FALSE(wash(s).button->visible());
    EXPECT_TRUE(s.emptySlot()->visible());
    EXPECT_NEAR_PT(s.emptySlot()->position(), wash(s).button->position().x,
                   wash(s).button->position().y);
    EXPECT_FALSE(s.basicToolArmed()[0]);
    EXPECT_EQ(r.face(), r.faceOf("character-%d-scrad.png"));
    EXPECT_TRUE(wash(s).button->isRunningAnyAction());  // jelly
    // The hint arrow over the first dirt spot, pulsing.
    ASSERT_NE(wash(s).washArrow, nullptr);
    EXPECT_EQ(wash(s).washArrow->name(), "washArrow");
    EXPECT_EQ(wash(s).washArrow->parent(), s.patient());
    EXPECT_EQ(imageOf(wash(s).washArrow), "pd_work_todo_arrow.png");
    EXPECT_NEAR_PT(wash(s).washArrow->position(), wash(s).foamDirt[0]->position().x,
                   wash(s).foamDirt[0]->position().y + Utils::getHeight(50));
    const float arrowScale = wash(s).washArrow->scale();
    r.host.advance(0.5);
    EXPECT_NEAR(wash(s).washArrow->scale(), 0.9f * arrowScale, 1e-3);
    r.host.advance(0.5);
    EXPECT_NEAR(wash(s).washArrow->scale(), arrowScale, 1e-3);

    // The first move shows the sad face, once per touch.
    r.host.move({400, 500});
    EXPECT_EQ(r.face(), r.faceOf("character-%d-sad.png"));
    EXPECT_TRUE(s.dragFaceShown());
    EXPECT_NEAR_PT(s.currentTool()->position(), 400, 500);
    s.patientPart().changeEyebrowAndSmileToLaugh();
    r.host.move({420, 520});
    EXPECT_EQ(r.face(), r.faceOf("character-%d-laugh.png"));
    EXPECT_NEAR_PT(s.currentTool()->position(), 420, 520);

    // Washing is not done: the sponge stays where it is, with emptySlot in its button's place.
    r.host.up({420, 520});
    EXPECT_EQ(r.face(), r.faceOf("character-%d-laugh.png"));
    EXPECT_FALSE(s.dragFaceShown());
    EXPECT_EQ(armed(s), (std::array<bool, 10>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(s.currentTool()->visible());
    EXPECT_FALSE(wash(s).button->visible());
    EXPECT_TRUE(s.emptySlot()->visible());
    EXPECT_FALSE(wash(s).washArrow->visible());
    for (int i = 1; i < 10; ++i)
        EXPECT_TRUE(s.room().task(i + 1).button->visible()) << i;

    // A new drag anywhere brings the same sponge under the finger; the first move shows sad.
    engine::Sprite* sponge = s.currentTool();
    r.host.advance(1.0);
    r.host.down({300, 300});
    EXPECT_EQ(s.currentTool(), sponge);
    r.host.move({310, 320});
    EXPECT_EQ(r.face(), r.faceOf("character-%d-sad.png"));
    EXPECT_NEAR_PT(sponge->position(), 310, 320);
    r.host.up({310, 320});
}

TEST(TouchRouting, WhileAToolIsInUseTheButtonOnlyJelliesAndScares) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    r.host.down(r.centreOf(wash(s).button));
    engine::Sprite* first = s.currentTool();
    ASSERT_NE(first, nullptr);
    wash(s).washCompleted = true;  // the sponge goes back at the release
    r.host.up({0, 0});
    EXPECT_TRUE(wash(s).button->visible());
    EXPECT_FALSE(first->visible());
    s.toolInUse() = true;  // say a zoom screen is up
    s.patientPart().changeEyebrowAndSmileToLaugh();
    r.host.advance(1.0);

    r.host.down(r.centreOf(wash(s).button));
    EXPECT_EQ(s.currentTool(), first);
    EXPECT_TRUE(wash(s).button->isRunningAnyAction());
    EXPECT_EQ(r.face(), r.faceOf("character-%d-scrad.png"));
    EXPECT_FALSE(s.basicToolArmed()[0]);
    EXPECT_TRUE(wash(s).button->visible());
    EXPECT_EQ(r.host.findAll("tool").size(), 1u);
    // Letting go re-arms and, the wash being over, frees the tools.
    r.host.up(r.centreOf(wash(s).button));
    EXPECT_TRUE(s.basicToolArmed()[0]);
    EXPECT_FALSE(s.toolInUse());
}

TEST(TouchRouting, AReleaseBeforeAnyPickUpLeavesTheArmedFlags) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    s.setArmed({2, 8});
    const auto before = armed(s);
    r.host.drag(kEmptyFloor, {500, 500});
    EXPECT_EQ(armed(s), before);
    EXPECT_EQ(r.face(), r.faceOf("character-%d-laugh.png"));
    EXPECT_FALSE(s.dragFaceShown());
}

struct ToolCase {
    int task;
    int scenario;
    const char* image;
    int tag;
    int z;
    const char* arrow;  // null: no arrow
    const char* arrowParent;
};

const ToolCase kTools[] = {
    {1, 1, "foarm.png", 1, 0, "washArrow", "patient"},
    {1, 3, "character-2-towel.png", 1, 0, "washArrow", "patient"},
    {1, 4, "character-2-towel.png", 1, 0, "washArrow", "patient"},
    {2, 1, "dropper_1.png", 3, 0, "dropArrow", "patient"},
    {2, 4, "dropper_1.png", 3, INT_MAX, "dropArrow", "patient"},
    {3, 2, "brush.png", 4, 0, "brushArrow", "patient"},
    {4, 1, "tweezer_1.png", 5, 0, nullptr, nullptr},
    {5, 1, "nail_cleaner.png", 6, 0, "nailArrow", "blanket"},
    {6, 1, "injection_1.png", 7, 0, nullptr, nullptr},
    {7, 1, "stethoscope.png", 8, 0, "chestTarget", "blanket"},
    {8, 1, "ice.png", 9, 0, "iceArrow", "patient"},
    {9, 1, "character--bandage-3.png", 11, 0, "dressingArrow", "patient"},
    {9, 2, "rash_cream.png", 11, 0, "dressingArrow", "patient"},
    {9, 3, "character-2-wound-cotton.png", 11, 0, "dressingArrow", "patient"},
    {9, 4, "character-2-wound-cotton.png", 11, 0, "dressingArrow", "patient"},
    {10, 1, "spoon.png", 12, 0, "medicineArrow", "patient"},
};

class Tools : public ::testing::TestWithParam<ToolCase> {};

TEST_P(Tools, TheDueButtonGivesItsToolAndTheReleasePutsItAway) {
    const ToolCase& c = GetParam();
    OpenRoom r(c.scenario, 1);
    r.pressContinue();
    const RoomView s = r.view();
    if (c.task > 5) r.enterAdvanced();
    r.onlyTask(c.task);
    engine::Sprite* button = s.room().task(c.task).button;
    // Every other button does nothing for this touch.
    for (int i = 0; i < 10; ++i) {
        if (i == c.task - 1) continue;
        engine::Sprite* other = s.room().task(i + 1).button;
        if (other->parent()->position().x < 0) continue;  // its tray is away
        r.host.tap(r.centreOf(other));
        EXPECT_EQ(s.currentTool(), nullptr) << i;
    }
    r.host.down(r.centreOf(button));
    ASSERT_NE(s.currentTool(), nullptr);
    EXPECT_EQ(imageOf(s.currentTool()), c.image);
    EXPECT_EQ(s.currentTool()->tag(), c.tag);
    EXPECT_EQ(s.currentTool()->zOrder(), c.z);
    EXPECT_FALSE(button->visible());
    EXPECT_NEAR_PT(s.emptySlot()->position(), button->position().x, button->position().y);
    engine::Node* arrow = c.arrow ? r.host.find(c.arrow) : nullptr;
    if (c.arrow) {
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->parent()->name(), c.arrowParent);
        EXPECT_TRUE(arrow->visible());
        EXPECT_TRUE(arrow->isRunningAnyAction());
    }
    // (500, 400) would put the needle on the injection's circle.
    const engine::Vec2 to = c.task == 6 ? engine::Vec2{60, 960} : engine::Vec2{500, 400};
    r.host.move(to);
    r.host.up(to);
    for (int i = 0; i < 10; ++i) {
        // The ice pack and the sponge have work left.
        const bool keptAway = (c.task == 8 && i == 7) || (c.task == 1 && i == 0);
        EXPECT_EQ(s.room().task(i + 1).button->visible(), !keptAway) << i;
    }
    // Only the ice pack (work left) and the sponge stay out, with emptySlot in their place.
    const bool stays = c.tag == 1 || c.tag == 9;
    // The syringe's move opened its zoom screen, so it stays too, but its button is back.
    EXPECT_EQ(s.currentTool()->visible(), stays || c.tag == 7);
    EXPECT_EQ(s.emptySlot()->visible(), stays);
    if (c.tag == 1) {
        EXPECT_FALSE(wash(s).button->visible());
    }
    if (arrow) {
        EXPECT_EQ(arrow->visible(), c.tag == 9);  // the ice arrow stays until done
    }
    EXPECT_TRUE(s.basicToolArmed()[0] && s.advanceToolArmed()[4]);
}

INSTANTIATE_TEST_SUITE_P(All, Tools, ::testing::ValuesIn(kTools), [](const auto& info) {
    return "task" + std::to_string(info.param.task) + "_scenario" +
           std::to_string(info.param.scenario);
});

TEST(TouchRouting, TheLastToolIsDraggedEvenWhenHidden) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    r.onlyTask(2);
    // Away from the eyes, which would bring the big dropper in.
    r.host.drag(r.centreOf(drops(s).button), {120, 150});
    engine::Sprite* dropper = s.currentTool();
    ASSERT_NE(dropper, nullptr);
    EXPECT_FALSE(dropper->visible());
    r.host.drag(kEmptyFloor, {680, 200});
    EXPECT_EQ(s.currentTool(), dropper);
    EXPECT_FALSE(dropper->visible());
    EXPECT_NEAR_PT(dropper->position(), 680, 200);
}

struct ReleaseCase {
    const char* what;
    int task;
    void (*set)(const RoomView&);
    bool toolShown, emptySlotShown, toolInUseAfter;
    int hiddenButton;  // -1: none
};

const ReleaseCase kReleases[] = {
    {"plain", 2, [](const RoomView&) {}, false, false, false, -1},
    {"teeth screen open", 3, [](const RoomView& s) { teeth(s).teethScreenOpen = true; }, true,
     false, false, -1},
    {"hand zoom open", 5, [](const RoomView& s) { nails(s).handZoomOpen = true; }, true, false,
     false, -1},
    {"injection screen", 6, [](const RoomView& s) { injection(s).injectionScreenOpen = true; },
     true, false, false, -1},
    {"tray out", 4, [](const RoomView& s) { tweezers(s).trayOut = true; }, true, true, false, 3},
    {"ice left", 8, [](const RoomView& s) { s.toolInUse() = true; }, true, true, true, 7},
    {"ice done", 8,
     [](const RoomView& s) {
         s.toolInUse() = true;
         ice(s).iceDone = true;
     },
     false, false, false, -1},
    {"wash done", 1,
     [](const RoomView& s) {
         s.toolInUse() = true;
         wash(s).washCompleted = true;
     },
     false, false, false, -1},
    {"in use, not the ice", 7, [](const RoomView& s) { s.toolInUse() = true; }, false, false, true,
     -1},
};

TEST(TouchRouting, TheReleaseRules) {
    for (const ReleaseCase& c : kReleases) {
        OpenRoom r;
        r.pressContinue();
        const RoomView s = r.view();
        if (c.task > 5) r.enterAdvanced();
        r.onlyTask(c.task);
        engine::Sprite* button = s.room().task(c.task).button;
        r.host.down(r.centreOf(button));
        ASSERT_NE(s.currentTool(), nullptr) << c.what;
        engine::Sprite* arrow = ice(s).iceArrow;
        c.set(s);
        r.host.up({500, 500});
        EXPECT_EQ(s.currentTool()->visible(), c.toolShown) << c.what;
        EXPECT_EQ(s.emptySlot()->visible(), c.emptySlotShown) << c.what;
        EXPECT_EQ(s.toolInUse(), c.toolInUseAfter) << c.what;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(s.room().task(i + 1).button->visible(), i != c.hiddenButton)
                << c.what << " " << i;
        if (arrow) {
            EXPECT_EQ(arrow->visible(), !ice(s).iceDone) << c.what;
        }
    }
}

TEST(TouchRouting, ASecondFingerIsIgnored) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    r.host.down(kEmptyFloor, 0);
    r.host.down(r.centreOf(wash(s).button), 1);
    EXPECT_EQ(s.currentTool(), nullptr);
    EXPECT_TRUE(s.basicToolArmed()[0]);
    EXPECT_FALSE(wash(s).button->isRunningAnyAction());
    r.host.up(r.centreOf(wash(s).button), 1);
    r.host.up(kEmptyFloor, 0);

    // With a tool in hand, a second finger neither moves it nor lets it go.
    r.host.down(r.centreOf(wash(s).button), 0);
    ASSERT_NE(s.currentTool(), nullptr);
    r.host.down({100, 100}, 1);
    r.host.move({120, 120}, 1);
    r.host.up({120, 120}, 1);
    EXPECT_FALSE(s.basicToolArmed()[0]);
    EXPECT_FALSE(s.dragFaceShown());
    r.host.move({300, 300}, 0);
    EXPECT_NEAR_PT(s.currentTool()->position(), 300, 300);
    r.host.up({300, 300}, 0);
    EXPECT_TRUE(s.basicToolArmed()[0]);
}

TEST(TouchRouting, SwitchingTouchOffUnderAFingerEndsThatTouch) {
    OpenRoom r;
    r.pressContinue();
    const RoomView s = r.view();
    r.onlyTask(2);
    const engine::Vec2 p = r.centreOf(drops(s).button);
    r.host.down(p);
    engine::Sprite* dropper = s.currentTool();
    ASSERT_NE(dropper, nullptr);
    s.room().setTouchEnabled(false);
    r.host.move({400, 400});
    r.host.up({400, 400});
    EXPECT_NEAR_PT(dropper->position(), p.x, p.y);
    EXPECT_TRUE(dropper->visible());  // no release ran
    EXPECT_FALSE(s.basicToolArmed()[1]);
    EXPECT_TRUE(s.emptySlot()->visible());

    // Back on, the next touch is followed again and its end re-arms.
    s.overlays().EnableTouch();
    r.host.drag(kEmptyFloor, {650, 300}, 5, /*id=*/1);  // away from the eyes
    EXPECT_NEAR_PT(dropper->position(), 650, 300);
    EXPECT_TRUE(s.basicToolArmed()[1]);
    EXPECT_FALSE(s.emptySlot()->visible());
}

TEST(TouchRouting, TheChecklistDoesNotBlockThePickUp) {
    OpenRoom r;
    r.pressContinue();
    ASSERT_TRUE(r.host.tapNode("checklistButton"));
    r.host.down(r.centreOf(wash(*r.room).button));
    EXPECT_NE(r.view().currentTool(), nullptr);
}

TEST(TouchRouting, TheStateLineNamesTheNewFields) {
    OpenRoom r;
    r.pressContinue();
    r.host.down(r.centreOf(wash(*r.room).button));
    const engine::Json f = r.host.state()["fields"];
    EXPECT_EQ(f["currentTool"].get<std::string>(), "tool");
    EXPECT_EQ(f["washArrow"].get<std::string>(), "washArrow");
    EXPECT_TRUE(f["dropArrow"].is_null());
    for (const char* k : {"dragFaceShown", "teethScreenOpen", "handZoomOpen", "injectionScreenOpen",
                          "trayOut", "washCompleted"})
        EXPECT_FALSE(f[k].get<bool>()) << k;
    EXPECT_EQ(f["basicToolArmed"].at(0).get<bool>(), false);
}

// A finger the system takes away lets the tool go where it was last seen, just as a lift there
// does: the room's state after a cancel is the state after the lift.
TEST(TouchRouting, ACancelledTouchLetsTheToolGoAsALiftWhereItWasLastSeen) {
    auto playUntilTheLastMove = [](OpenRoom& r) {
        r.pressContinue();
        r.host.down(r.centreOf(wash(*r.room).button));
        r.host.move({400, 500});
        r.host.move({420, 520});
    };
    engine::Json afterLift;
    {
        OpenRoom lifted;  // one test host at a time
        playUntilTheLastMove(lifted);
        lifted.host.up({420, 520});
        afterLift = lifted.host.state()["fields"];
    }
    OpenRoom cancelled;
    playUntilTheLastMove(cancelled);
    cancelled.host.engine().touch({0, engine::TouchPhase::Cancelled});
    cancelled.host.frame();
    EXPECT_EQ(cancelled.host.state()["fields"], afterLift);
    EXPECT_FALSE(cancelled.view().dragFaceShown());
    EXPECT_NEAR_PT(cancelled.view().currentTool()->position(), 420, 520);
}

}  // namespace
}  // namespace gametest
