// Dressing the wounds: each wound the tool touches gets its picture (bandage in scenario 1,
// cream fading with the wound elsewhere) with a sound that ignores the switch, and the tool
// vanishes; the third distinct wound completes the task. Every movement over a wound lays one
// more picture; after the task only wound 1 still sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/support/Nodes.h"
#include "game/support/helping.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::helping;
using game::TreatmentScene;

// Opens the room in the given scenario, goes on to the advanced tasks and leaves task 9 as the one
// to do. A test then calls take, moves the finger to a point from onlyOn and reads the results
// from the sound record and the node names.
struct Dressing : OpenRoom {
    explicit Dressing(int scenario = 1, bool sound = true) : OpenRoom(scenario, 1, sound) {
        pressContinue();
        enterAdvanced();
        onlyTask(9);
    }
    // The finger stays down after this, so the moves that follow drag the tool until the test
    // calls host.up.
    void take() { host.down(centreOf(dressing(*room).button)); }
    // A point where the held tool overlaps wound k (0..2) and no other, found by search.
    engine::Vec2 onlyOn(size_t k) {
        // Needs a tool already taken, since its size decides what overlaps. A tool that has been
        // hidden still works here, because the collision check goes by its position and size.
        engine::Sprite* tool = view().currentTool();
        const engine::Vec2 keep = tool->position();
        const engine::Vec2 c = centreOf(dressing(*room).woundCut[k]);
        std::optional<engine::Vec2> found;
        // Searches outward in rings 4 pixels apart, 16 directions 22.5 degrees apart on each, so
        // the point found lies on the smallest ring that has one.
        for (float r = 0; r < 400 && !found; r += 4)
            for (int a = 0; a < 16 && !found; ++a) {
                const float th = a * 3.14159265f / 8;
                const engine::Vec2 p{c.x + r * std::cos(th), c.y + r * std::sin(th)};
                tool->setPosition(p);
                bool ok = true;
                // Each wound's overlap must equal (j == k): true for the wanted wound and false
                // for the other two.
                for (size_t j = 0; j < 3; ++j)
                    ok = ok && helping::childCollision(
                                   view().patient(), dressing(*room).woundCut[j], tool) == (j == k);
                if (ok) found = p;
            }
        // The search moves the real tool without sending any touch, so the game lays nothing
        // meanwhile. Its old place is restored to let the following host.move start from where the
        // drag left it.
        tool->setPosition(keep);
        EXPECT_TRUE(found) << k;
        return found.value_or(kAway);
    }
    size_t plays() {
        // The record keeps growing through a test, so compare with an earlier count when sounds
        // may already have been played.
        const auto ops = host.audioOps();
        return std::count(ops.begin(), ops.end(), "effect-play bandage_place.mp3");
    }
    size_t pictures(size_t k) {
        // Wounds are indexed from 0 but the picture nodes are numbered from 1: k = 2 looks for
        // woundDressing3.
        return host.findAll(game::withNumber("woundDressing%d", int(k) + 1)).size();
    }
};

struct WoundDressing {
    int scenario;
    std::array<const char*, 3> pictures;
    bool fades;
};
const WoundDressing kWoundDressings[] = {
    {1, {"character--bandage.png", "character--bandage-2.png", "character--bandage-3.png"}, false},
    {2, {"rash-cream.png", "rash-cream.png", "rash-cream.png"}, true},
    {3, {"rash-cream.png", "rash-cream.png", "rash-cream.png"}, true},
    {4, {"rash-cream.png", "rash-cream.png", "rash-cream.png"}, true},
};

TEST(Dressing, EachWoundGetsTheScenariosPictureAndTheThirdCompletes) {
    // Seconds from placement until each wound is gone, in the order of the wounds.
    const std::array<double, 3> fade = {4.5, 4.0, 3.0};
    for (const WoundDressing& c : kWoundDressings) {
        for (bool sound : {true, false}) {
            Dressing t(c.scenario, sound);
            const RoomView s = t.view();
            game::DressingTask& task = dressing(s);
            std::array<double, 3> placedAt{};
            for (size_t k = 0; k < 3; ++k) {
                t.take();
                ASSERT_NE(task.dressingArrow, nullptr);
                const engine::Vec2 w = task.woundCut[0]->position();
                EXPECT_NEAR_PT(task.dressingArrow->position(), w.x,
                               w.y + game::Utils::getHeight(50));  // wound 1 at every pick-up
                t.host.move(kAway);
                // Counted after the pick-up and the move away, so the difference covers the one
                // movement onto the wound.
                const size_t before = t.plays();
                t.host.move(t.onlyOn(k));
                placedAt[k] = t.host.now();
                EXPECT_EQ(t.plays(), before + 1) << c.scenario << k;  // the switch or not
                EXPECT_TRUE(task.woundDressed[k]);
                EXPECT_FALSE(s.currentTool()->visible());
                ASSERT_EQ(t.pictures(k), 1u);
                engine::Node* pic = t.host.find(game::withNumber("woundDressing%d", int(k) + 1));
                EXPECT_EQ(imageOf(pic), c.pictures[k]) << c.scenario << k;
                EXPECT_EQ(pic->parent(), s.patient());
                EXPECT_NEAR_PT(pic->position(), task.woundCut[k]->position().x,
                               task.woundCut[k]->position().y);
                EXPECT_FLOAT_EQ(pic->rotation(), 0);
                EXPECT_EQ(task.dressingDone, k == 2);
                t.host.up(kAway);
                EXPECT_FALSE(s.emptySlot()->visible());
                EXPECT_FALSE(task.dressingArrow->visible());
            }
            // Completion passes the turn on: the fifth flag alone is set.
            EXPECT_EQ(s.advanceTaskActive(),
                      (std::array<bool, 5>{false, false, false, false, true}));
            EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
            EXPECT_TRUE(s.room().taskFinished(9));
            // Each wound fades from its own placement, with its cream: looked at every frame.
            const double last = *std::max_element(placedAt.begin(), placedAt.end()) + 4.6;
            while (t.host.now() < last) {
                t.host.advance(1.0 / 60);
                for (size_t k = 0; k < 3; ++k) {
                    engine::Node* pic =
                        t.host.find(game::withNumber("woundDressing%d", int(k) + 1));
                    const double end = placedAt[k] + fade[k];
                    // Nothing is checked about opacity from 0.05 s before the end to 0.02 s after
                    // it, as a frame may fall on either side. A first wound creamed at 10.0 s must
                    // still show before 14.45 s and be gone after 14.52 s. Bandages and the wounds
                    // under them stay at 255 throughout.
                    if (!c.fades || t.host.now() > end + 0.02) {
                        const int left = c.fades ? 0 : 255;
                        EXPECT_EQ(task.woundCut[k]->opacity(), left) << c.scenario << k;
                        EXPECT_EQ(pic->opacity(), left) << c.scenario << k;
                    } else if (t.host.now() < end - 0.05) {
                        EXPECT_GT(task.woundCut[k]->opacity(), 0) << c.scenario << k;
                        EXPECT_EQ(task.woundCut[k]->opacity(), pic->opacity()) << k;
                    }
                    EXPECT_EQ(pic->parent(), s.patient());  // still in the scene
                }
            }
        }
    }
}

TEST(Dressing, OneDragAcrossWoundsThreeTwoOneCompletesAtWoundOne) {
    Dressing t;
    const RoomView s = t.view();
    game::DressingTask& task = dressing(s);
    t.take();
    // One press serves for all three: the tool is hidden at the first wound but goes on dressing
    // while the finger moves. Completion depends on how many different wounds are done, not on
    // their order.
    t.host.move(t.onlyOn(2));
    t.host.move(t.onlyOn(1));
    EXPECT_FALSE(task.dressingDone);
    EXPECT_EQ(task.woundDressed, (std::array<bool, 3>{false, true, true}));
    t.host.move(t.onlyOn(0));
    EXPECT_TRUE(task.dressingDone);
    EXPECT_EQ(t.plays(), 3u);
    EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
}

TEST(Dressing, EveryMovementOverAWoundLaysAnotherPictureStillnessNothing) {
    Dressing t;
    const RoomView s = t.view();
    game::DressingTask& task = dressing(s);
    t.take();
    const engine::Vec2 on = t.onlyOn(1);
    for (int i = 1; i <= 4; ++i) {
        // The same point is sent again every time, so a move event counts even when the finger has
        // not changed place.
        t.host.move(on);
        EXPECT_EQ(t.plays(), size_t(i));
        EXPECT_EQ(t.pictures(1), size_t(i));
    }
    // No move events arrive in these two seconds, which shows that pictures are laid by movement
    // and not by the passing of frames.
    t.host.advance(2.0);  // held still
    EXPECT_EQ(t.plays(), 4u);
    EXPECT_EQ(t.pictures(1), 4u);
    // Four pictures on a single wound still count as one wound, so the task stays open.
    EXPECT_FALSE(task.dressingDone);
}

TEST(Dressing, AfterTheTaskOnlyWoundOneStillSoundsAndNothingIsLaid) {
    Dressing t;
    const RoomView s = t.view();
    game::DressingTask& task = dressing(s);
    t.take();
    for (size_t k = 0; k < 3; ++k)
        t.host.move(t.onlyOn(k));
    ASSERT_TRUE(task.dressingDone);
    t.host.up(kAway);
    struct After {
        size_t wound;
        size_t sounds;
    };
    // This touch starts away from the button and picks up nothing new; the moves work with the
    // tool left from the drag before.
    t.host.down(kAway);
    for (const After& a : {After{0, 1}, After{1, 0}, After{2, 0}}) {
        const size_t before = t.plays();
        const size_t pics = t.pictures(a.wound);
        t.host.move(t.onlyOn(a.wound));
        EXPECT_EQ(t.plays(), before + a.sounds) << a.wound;
        EXPECT_EQ(t.pictures(a.wound), pics) << a.wound;
    }
    // The sound at wound 1 must not complete the task a second time, so there is still one star
    // and the turn has not moved on.
    EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{false, false, false, false, true}));
}

}  // namespace
}  // namespace gametest
