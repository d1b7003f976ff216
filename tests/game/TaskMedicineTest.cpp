// The medicine: a fresh spoon of syrup and arrow at each pick-up; the spoon at the mouth ends
// the active tasks, settles there, and the syrup shrinks with a gulp while the next-patient
// button comes and jellies; 0.3 s later the task completes and, in scenarios 1, 3 and 4, the
// rating prompt is asked for once.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/support/helping.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::helping;
using game::TreatmentScene;

// Plays the spoon's task from the pick-up to the end of the round, reading the scene at set times
// after the spoon meets the mouth. The fixture makes task 10 the only due one; take must come
// before toMouth, since the movement carries the tool in hand. One test repeats pick-up and
// release, one follows the timed ending across scenarios and sound settings, and one drags the
// hidden spoon after the end. plays counts exact entries in the host's audio log, so it can show
// both a silent run and a sound played twice.
struct Medicine : OpenRoom {
    explicit Medicine(int scenario = 1, bool sound = true) : OpenRoom(scenario, 1, sound) {
        pressContinue();
        enterAdvanced();
        onlyTask(10);
    }
    void take() { host.down(centreOf(medicine(*room).button)); }
    void toMouth() { host.move(centreOf(view().mouthCollider())); }
    size_t plays(const std::string& file) {
        const auto ops = host.audioOps();
        return std::count(ops.begin(), ops.end(), "effect-play " + file);
    }
};

TEST(Medicine, EachPickUpGivesAFreshSpoonOfSyrupAndArrowALetGoHidesThem) {
    Medicine t;
    const RoomView s = t.view();
    game::MedicineTask& task = medicine(s);
    // Kept from the first round so that the second can show by address that spoon and syrup are
    // new sprites, not the old ones shown again.
    engine::Sprite* firstSpoon = nullptr;
    engine::Sprite* firstDose = nullptr;
    for (int round = 0; round < 2; ++round) {
        t.take();
        ASSERT_NE(task.syrupDose, nullptr);
        EXPECT_EQ(imageOf(task.syrupDose), "dawa.png");
        EXPECT_EQ(task.syrupDose->parent(), s.currentTool());
        EXPECT_TRUE(task.syrupDose->visible());
        // The syrup shrinks towards its anchor, so this point stays fixed on the spoon while the
        // scale falls to 0.
        EXPECT_NEAR_PT(task.syrupDose->anchor(), 0.5f, 1.0f);
        const engine::Size c = s.currentTool()->contentSize();
        EXPECT_NEAR_PT(task.syrupDose->position(), 0.18f * c.width, 0.85f * c.height);
        ASSERT_NE(task.medicineArrow, nullptr);
        EXPECT_EQ(task.medicineArrow->parent(), s.patient());
        const engine::Vec2 m = s.mouthCollider()->position();
        EXPECT_NEAR_PT(task.medicineArrow->position(), m.x, m.y + game::Utils::getHeight(50));
        EXPECT_TRUE(task.medicineArrow->visible());
        if (round == 1) {
            EXPECT_NE(s.currentTool(), firstSpoon);
            EXPECT_NE(task.syrupDose, firstDose);
        }
        firstSpoon = s.currentTool();
        firstDose = task.syrupDose;
        t.host.move(kAway);
        // The release has to happen off the mouth, otherwise the round would end and the checks
        // below would test something else.
        ASSERT_FALSE(helping::childCollision(s.patient(), s.mouthCollider(), s.currentTool()));
        t.host.up(kAway);
        EXPECT_FALSE(s.currentTool()->visible());
        EXPECT_FALSE(task.medicineArrow->visible());
        // A release away from the mouth leaves the medicine due, which is why the next round can
        // pick it up again.
        EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, false, false, false, true}));
        EXPECT_FALSE(s.nextPatientButton()->visible());
    }
}

struct EndCase {
    int scenario;
    bool sound;
    size_t ratings;
};
// Scenario 2 runs with sound on and off and never asks for a rating; scenario 3 asks for one with
// the sound off. The prompt thus depends on the scenario and not on the switch.
const EndCase kEnds[] = {{1, true, 1}, {2, true, 0}, {3, false, 1}, {4, true, 1}, {2, false, 0}};

TEST(Medicine, TheSpoonAtTheMouthEndsTheRoundWithTheButtonFirstAndTheStarLater) {
    for (const EndCase& c : kEnds) {
        Medicine t(c.scenario, c.sound);
        const RoomView s = t.view();
        game::MedicineTask& task = medicine(s);
        t.take();
        engine::Sprite* spoon = s.currentTool();
        t.toMouth();
        const double hitAt = t.host.now();
        // Empty braces give five false values: no advanced task is active from the moment of the
        // hit, although medicineDone is set only later.
        EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{}));
        EXPECT_EQ(t.face(), t.faceOf("character-%d-scrad.png")) << c.scenario;
        EXPECT_FALSE(s.room().isTouchEnabled());
        const engine::Vec2 p = s.patient()->position();
        const engine::Size box = s.patient()->boundingBox().size;
        // The spoon settles relative to the patient, not to the finger. A patient at (300, 400)
        // with a 200 by 600 box puts it at (340, 490).
        EXPECT_NEAR_PT(spoon->position(), p.x + 0.2f * box.width, p.y + 0.15f * box.height);

        // The samples enclose two moments: button and gulp at 0.2 s, completion with star and
        // prompt at 0.5 s.
        t.host.advanceTo(hitAt + 0.15);
        EXPECT_FALSE(s.nextPatientButton()->visible());
        EXPECT_EQ(t.plays("medicine.mp3"), 0u);
        t.host.advanceTo(hitAt + 0.25);
        EXPECT_TRUE(s.nextPatientButton()->visible());
        EXPECT_EQ(t.plays("medicine.mp3"), c.sound ? 1u : 0u);
        EXPECT_EQ(t.host.findAll("completionStar").size(), 0u);
        EXPECT_FALSE(task.medicineDone);
        t.host.advanceTo(hitAt + 0.45);
        EXPECT_FALSE(task.medicineDone);
        t.host.advanceTo(hitAt + 0.55);
        EXPECT_TRUE(task.medicineDone);
        EXPECT_TRUE(s.room().taskFinished(10));
        EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
        EXPECT_FALSE(spoon->visible());
        EXPECT_TRUE(task.button->visible());
        EXPECT_FALSE(s.emptySlot()->visible());
        EXPECT_TRUE(s.room().isTouchEnabled());
        EXPECT_FALSE(task.medicineArrow->visible());
        EXPECT_EQ(t.host.bridge().count("showRatingAlert"), c.ratings) << c.scenario;
        // The last call may be read only where one is expected, as scenario 2 has none to look at.
        if (c.ratings) {
            EXPECT_FALSE(t.host.bridge().last("showRatingAlert")->params.has_value());
        }
        EXPECT_GT(task.syrupDose->scale(), 0);  // shrinking till 0.6 s after the hit
        // The button jellies every 1.3 s from its showing on.
        t.host.advanceTo(hitAt + 0.2 + 1.3 + 0.05);
        EXPECT_TRUE(s.nextPatientButton()->isRunningAnyAction()) << c.scenario;
        EXPECT_FLOAT_EQ(task.syrupDose->scale(), 0);
        // Three more jelly periods, 3.9 s, pass to show that the repeating button does not repeat
        // the prompt.
        t.host.advance(3 * 1.3);
        EXPECT_TRUE(s.nextPatientButton()->visible());
        EXPECT_EQ(t.host.bridge().count("showRatingAlert"), c.ratings) << c.scenario;
    }
}

TEST(Medicine, AfterTheRoundTheHiddenSpoonAtTheMouthChangesNothing) {
    Medicine t;
    const RoomView s = t.view();
    game::MedicineTask& task = medicine(s);
    t.take();
    t.toMouth();
    // One second takes the round past its completion at 0.5 s and the end of the syrup's shrinking
    // at 0.6 s.
    t.host.advance(1.0);
    ASSERT_TRUE(task.medicineDone);
    engine::Sprite* spoon = s.currentTool();
    t.host.down(kAway);
    // The hidden spoon still follows the finger to the mouth, so the counts of one below show that
    // a second contact starts nothing.
    t.toMouth();
    t.host.advance(1.0);
    EXPECT_TRUE(s.room().isTouchEnabled());
    EXPECT_EQ(t.plays("medicine.mp3"), 1u);
    EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
    EXPECT_EQ(t.host.bridge().count("showRatingAlert"), 1u);
    EXPECT_FALSE(spoon->visible());
    t.host.up(kAway);
    t.take();  // no task is due any more
    // While the task was due, each pick-up made a new spoon. Getting the old one here shows that
    // the button no longer hands out a tool.
    EXPECT_EQ(s.currentTool(), spoon);
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{}));
}

}  // namespace
}  // namespace gametest
