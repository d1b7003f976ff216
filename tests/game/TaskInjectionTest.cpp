// The injection: the syringe's first movement opens the body zoom (once per scene); the needle
// at the turning circle snaps the syringe in place and plays the three pictures with their two
// sounds, hands over to the stethoscope at once, and 2.3 s later sends the zoom away and
// completes the task.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/support/helping.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::helping;
using game::TreatmentScene;

// Plays the syringe's task through simulated touches and checks the nodes, flags, pictures and
// sounds it leaves. The fixture's steps have an order: take picks the syringe up, openZoom adds
// the first movement, and hit needs the open zoom because it aims at the circle inside it. The
// tests follow the same path, from a tap without movement to the building of the zoom, the timed
// run after a hit, and drags once the task is done. Scene time passes through the host's advance
// calls, so a result that comes later is read only after one of them.
const engine::Vec2 kOff{60, 960};  // far from the circle

// The scenario is fixed at 1, while patient and sound vary by test. onlyTask(6) comes after
// enterAdvanced, so that the injection is the due task when the first touch arrives.
struct Injection : OpenRoom {
    explicit Injection(int patient = 1, bool sound = true) : OpenRoom(1, patient, sound) {
        pressContinue();
        enterAdvanced();
        onlyTask(6);
    }
    void take() { host.down(centreOf(injection(*room).button)); }
    // Where the syringe must stand for its needle to be on the point.
    engine::Vec2 needleAt(engine::Vec2 p) {
        // Shifts the wanted point by the offset between the needle and the syringe's own position.
        // With the syringe at (100, 200) and its needle at (130, 260), the offset is (30, 60), so
        // a needle wanted at (400, 500) needs the syringe at (370, 440). The syringe must have
        // been picked up already, as the needle is made then.
        engine::Sprite* syringe = view().currentTool();
        const engine::Vec2 tip = syringe->toWorld(injection(*room).injectionTip->position());
        const engine::Vec2 at = syringe->position();
        return {p.x - (tip.x - at.x), p.y - (tip.y - at.y)};
    }
    void openZoom() {
        take();
        host.move(kOff);
        ASSERT_TRUE(injection(*room).injectionScreenOpen);
        // Makes sure that opening the zoom has not already put the needle on the circle, or a
        // later hit would prove nothing. A failed ASSERT leaves only this helper, not the test
        // that called it.
        ASSERT_FALSE(helping::childToChildCollision(
            view().currentTool(), injection(*room).injectionTip, injection(*room).zoomBody,
            injection(*room).injectionTarget));
    }
    // The target is worked out anew at each call, so it follows the circle wherever the zoom
    // stands.
    void hit() { host.move(needleAt(centreOf(injection(*room).injectionTarget))); }
    size_t plays(const std::string& file) {
        // The list is kept in a local so that begin and end belong to the same container. Only
        // entries equal to the whole text are counted.
        const auto ops = host.audioOps();
        return std::count(ops.begin(), ops.end(), "effect-play " + file);
    }
};

TEST(Injection, ATapMakesTheHiddenNeedleButNoZoomAndTheSyringeGoesAway) {
    Injection t;
    const RoomView s = t.view();
    game::InjectionTask& task = injection(s);
    t.take();
    ASSERT_NE(task.injectionTip, nullptr);
    EXPECT_EQ(task.injectionTip->parent(), s.currentTool());
    EXPECT_FALSE(task.injectionTip->visible());
    EXPECT_FLOAT_EQ(task.injectionTip->scale(), 0.5f);  // a 1024-high window: device scale 1
    const engine::Size c = s.currentTool()->contentSize();
    EXPECT_NEAR_PT(task.injectionTip->position(), 0.5f * c.width, 0.99f * c.height);
    // The pick-up must not bring the pointing arrow of another task with it.
    for (const char* arrow : {"washArrow", "dropArrow", "brushArrow", "nailArrow", "iceArrow"})
        EXPECT_EQ(t.host.find(arrow), nullptr) << arrow;
    // Released without a movement, the syringe is hidden and the zoom is never built. After a
    // movement the release leaves both in place, as the next test shows.
    t.host.up(t.centreOf(task.button));
    EXPECT_FALSE(task.injectionScreenCreated);
    EXPECT_EQ(t.host.find("injectionScreen"), nullptr);
    EXPECT_FALSE(s.currentTool()->visible());
    EXPECT_FALSE(s.toolInUse());
}

struct BodyCase {
    int patient;
    const char* body;
};
const BodyCase kBodies[] = {{1, "character1_body_1_zoom.png"}, {2, "character2_body_1_zoom.png"}};

TEST(Injection, TheFirstMovementBuildsTheZoomOnceWithThePatientsBody) {
    for (const BodyCase& c : kBodies) {
        Injection t(c.patient);
        const RoomView s = t.view();
        game::InjectionTask& task = injection(s);
        t.openZoom();
        EXPECT_TRUE(task.injectionScreenCreated);
        EXPECT_TRUE(s.toolInUse());
        EXPECT_EQ(s.currentTool()->zOrder(), 100);
        ASSERT_NE(task.injectionScreen, nullptr);
        EXPECT_EQ(task.injectionScreen->parent(), &s.room());
        EXPECT_EQ(task.injectionScreen->zOrder(), 0);
        EXPECT_NEAR_PT(task.injectionScreen->position(), 0.5f * s.winSize().width,
                       0.5f * s.winSize().height);
        // Scale times content width gives the drawn width, so the zoom spans the window exactly.
        EXPECT_FLOAT_EQ(task.injectionScreen->scaleX() * task.injectionScreen->contentSize().width,
                        s.winSize().width);
        EXPECT_EQ(task.injectionLens->parent(), task.injectionScreen);
        // Undoes the screen's uneven stretch for what is inside the lens. With screen scales of 2
        // across and 1.6 up, the lens gets 1.25, and 1.6 times 1.25 is 2 again, so the circle
        // stays round.
        EXPECT_FLOAT_EQ(task.injectionLens->scaleY(),
                        task.injectionScreen->scaleX() / task.injectionScreen->scaleY());
        const engine::Size sc = task.injectionScreen->contentSize(),
                           lc = task.injectionLens->contentSize(),
                           bc = task.zoomBody->contentSize();
        EXPECT_NEAR_PT(task.injectionLens->position(), 0.65f * sc.width, 0.3f * sc.height);
        EXPECT_EQ(imageOf(task.zoomBody), c.body) << c.patient;
        EXPECT_EQ(task.zoomBody->parent(), task.injectionLens);
        EXPECT_EQ(task.zoomBody->zOrder(), -1);
        EXPECT_NEAR_PT(task.zoomBody->position(), 0.384f * lc.width, 0.71f * lc.height);
        EXPECT_EQ(task.injectionTarget->parent(), task.zoomBody);
        EXPECT_EQ(task.injectionTarget->zOrder(), 1);
        EXPECT_NEAR_PT(task.injectionTarget->position(), 0.65f * bc.width, 0.55f * bc.height);
        // Comparing with the angle read here makes the starting angle irrelevant. An advance of
        // 1.01 s is a tenth of the 10.1 s turn, hence 36 degrees.
        const float turn = task.injectionTarget->rotation();
        t.host.advance(1.01);
        EXPECT_NEAR(task.injectionTarget->rotation() - turn, 36.0f, 1.0f);  // 360 in 10.1 s

        // Let go: the syringe and the zoom stay; the button only jellies; a drag carries on.
        engine::Sprite* syringe = s.currentTool();
        t.host.up(kOff);
        EXPECT_TRUE(syringe->visible());
        EXPECT_TRUE(task.injectionScreenOpen);
        t.host.advance(1.0);
        t.take();
        EXPECT_EQ(s.currentTool(), syringe);
        EXPECT_TRUE(task.button->isRunningAnyAction());
        t.host.up(t.centreOf(task.button));
        // The finger goes down away from where the syringe was left, yet the next movement brings
        // the syringe to the finger.
        t.host.down({600, 80});
        t.host.move({610, 90});
        EXPECT_NEAR_PT(syringe->position(), 610, 90);
        EXPECT_EQ(t.host.findAll("injectionScreen").size(), 1u);
        EXPECT_FALSE(task.injectionDone);
    }
}

TEST(Injection, TheNeedleOnTheCirclePlaysTheInjectionAndCompletesLater) {
    for (bool sound : {true, false}) {
        Injection t(1, sound);
        const RoomView s = t.view();
        game::InjectionTask& task = injection(s);
        t.openZoom();
        t.hit();
        // At the hit: the stethoscope is due, touch is off, the syringe stands in place.
        EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));
        EXPECT_FALSE(s.room().isTouchEnabled());
        const engine::Vec2 c = task.injectionTarget->position();
        // The resting place keeps the circle's x but takes 0.6 of its height, in the body's own
        // coordinates. A circle at (65, 55) gives (65, 33), which is then turned into a world
        // position.
        EXPECT_NEAR_PT(s.currentTool()->position(), task.zoomBody->toWorld({c.x, 0.6f * c.y}).x,
                       task.zoomBody->toWorld({c.x, 0.6f * c.y}).y);
        EXPECT_FALSE(task.injectionDone);

        struct Step {
            double at;  // since the hit
            const char* picture;
            size_t injectionSounds, syringeSounds;
            bool done;
        };
        // The samples lie 0.05 s before and after each change: the second picture at 0.7 s, the
        // third at 1.4 s, completion at 2.3 s. The sound counts are running totals, so a sound
        // played twice would fail too. Only the syringe sound obeys the switch.
        const Step steps[] = {
            {0.65, "injection_1.png", 0, 0, false},
            {0.75, "injection_2.png", 1, 0, false},  // direct: heard even with the switch off
            {1.35, "injection_2.png", 1, 0, false},
            {1.45, "injection_3.png", 1, sound ? 1u : 0u, false},
            {2.25, "injection_3.png", 1, sound ? 1u : 0u, false},
            {2.35, "injection_3.png", 1, sound ? 1u : 0u, true},
        };
        // Every later time is counted from this moment, so small stepping errors do not add up
        // from row to row.
        const double hitAt = t.host.now();
        for (const Step& st : steps) {
            t.host.advanceTo(hitAt + st.at);
            EXPECT_EQ(imageOf(s.currentTool()), st.picture) << st.at << sound;
            EXPECT_EQ(t.plays("injection.mp3"), st.injectionSounds) << st.at << sound;
            EXPECT_EQ(t.plays("syringe.mp3"), st.syringeSounds) << st.at << sound;
            EXPECT_EQ(task.injectionDone, st.done) << st.at << sound;
            EXPECT_EQ(t.host.findAll("completionStar").size(), st.done ? 1u : 0u) << st.at;
        }
        EXPECT_FALSE(task.injectionScreenOpen);
        EXPECT_FALSE(s.toolInUse());
        EXPECT_TRUE(task.button->visible());
        EXPECT_FALSE(s.emptySlot()->visible());
        // Completion does not give touch back yet. That happens between 2.55 and 2.65 s, together
        // with the hiding of the syringe.
        EXPECT_FALSE(s.room().isTouchEnabled());
        EXPECT_TRUE(s.room().taskFinished(6));
        t.host.advanceTo(hitAt + 2.55);
        // Being one window wide, the zoom lies wholly off to the right at 2.48 window widths.
        EXPECT_NEAR_PT(task.injectionScreen->position(), 2.48f * s.winSize().width,
                       0.5f * s.winSize().height);
        EXPECT_TRUE(s.currentTool()->visible());
        t.host.advanceTo(hitAt + 2.65);
        EXPECT_TRUE(s.room().isTouchEnabled());
        EXPECT_FALSE(s.currentTool()->visible());
    }
}

TEST(Injection, AfterTheTaskDragsChangeNothingAndTheZoomStaysParked) {
    Injection t;
    const RoomView s = t.view();
    game::InjectionTask& task = injection(s);
    t.openZoom();
    t.hit();
    // Three seconds cover the whole run, including the return of touch after about 2.6 s.
    t.host.advance(3.0);
    ASSERT_TRUE(task.injectionDone);
    engine::Sprite* syringe = s.currentTool();
    const size_t stars = t.host.findAll("completionStar").size();
    // The finger of the hit is gone with the touch switch; a new drag moves the hidden syringe.
    t.host.down({600, 80});
    t.host.move(kOff);
    // The circle went off screen with the zoom, and the needle is aimed at it there. Distance is
    // therefore not what keeps the injection from playing again.
    t.host.move(t.needleAt(t.centreOf(task.injectionTarget)));
    t.host.advance(3.0);
    EXPECT_EQ(t.host.findAll("injectionScreen").size(), 1u);
    EXPECT_NEAR_PT(task.injectionScreen->position(), 2.48f * s.winSize().width,
                   0.5f * s.winSize().height);
    EXPECT_FALSE(task.injectionScreenOpen);
    EXPECT_TRUE(s.room().isTouchEnabled());
    EXPECT_EQ(imageOf(syringe), "injection_3.png");
    EXPECT_EQ(t.plays("injection.mp3"), 1u);
    EXPECT_EQ(t.host.findAll("completionStar").size(), stars);
    // The stethoscope's slot is still the active one, so the extra drag neither finished it nor
    // brought the injection back.
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, true, false, false, false}));
    t.host.up({600, 80});
    // The injection button is no longer the due task's.
    t.take();
    // The same sprite as before means that this touch on the button picked up no new tool.
    EXPECT_EQ(s.currentTool(), syringe);
}

}  // namespace
}  // namespace gametest
