// Nail cleaning: the cleaner at the arrow opens the left hand's zoom, then in a second round
// the right hand's; the tip scrapes nails (86 scrapes each, sounds that ignore the switch), five
// clean nails send the zoom away, and the right hand completes the basic tasks.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::TreatmentScene;
using game::Utils;

struct Nails : OpenRoom {
    explicit Nails(int patient = 1, bool sound = true) : OpenRoom(1, patient, sound) {
        pressContinue();
        onlyTask(5);  // the earlier tasks are not the subject here
    }
    void take() { host.down(centreOf(nails(*room).button)); }
    engine::Vec2 arrow() { return centreOf(nails(*room).nailArrow); }
    // Where the cleaner must stand for its tip to be on the point.
    engine::Vec2 tipAt(engine::Vec2 p) {
        engine::Sprite* c = view().currentTool();
        const engine::Vec2 tip = c->toWorld(nails(*room).nailCleanerTip->position());
        const engine::Vec2 at = c->position();
        return {p.x - (tip.x - at.x), p.y - (tip.y - at.y)};
    }
    engine::Vec2 onNail(int k) { return tipAt(centreOf(nails(*room).nailDirt[k])); }
    // Scrapes every nail until clean, then the closing movement and its 0.45 s.
    void cleanHand() {
        for (int k = 0; k < 5; ++k) {
            const engine::Vec2 p = onNail(k);
            for (int i = 0; i < 100 && !nails(*room).nailClean[k]; ++i)
                host.move(p);
            ASSERT_TRUE(nails(*room).nailClean[k]) << k;
        }
        host.move(kAway);
        host.advance(0.5);
    }
    size_t plays(const std::string& file) {
        const auto ops = host.audioOps();
        return std::count(ops.begin(), ops.end(), "effect-play " + file);
    }
};

TEST(Nails, ThePickUpMakesAHiddenTipAndTheArrowOverTheLeftHand) {
    Nails n;
    n.take();
    const RoomView s = n.view();
    game::NailsTask& task = nails(s);
    ASSERT_NE(task.nailCleanerTip, nullptr);
    EXPECT_EQ(task.nailCleanerTip->parent(), s.currentTool());
    EXPECT_FALSE(task.nailCleanerTip->visible());
    EXPECT_FLOAT_EQ(task.nailCleanerTip->scale(), 0.5f);
    const engine::Size c = s.currentTool()->contentSize();
    EXPECT_NEAR_PT(task.nailCleanerTip->position(), 0.7f * c.width, 0.99f * c.height);
    const engine::Size b = s.blanket()->contentSize();
    EXPECT_NEAR_PT(task.nailArrow->position(), 0.2f * b.width, 0.97f * b.height);
}

TEST(Nails, TheCleanerAtTheArrowOpensTheLeftHand) {
    struct Case {
        int patient;
        const char* blanket;
    };
    for (const Case c :
         {Case{1, "character-1-zoom_blanket_1.png"}, Case{2, "character-2-zoom_blanket_2.png"}}) {
        Nails n(c.patient);
        const RoomView s = n.view();
        game::NailsTask& task = nails(s);
        n.take();
        n.host.move(n.arrow());
        ASSERT_TRUE(task.handZoomOpen) << c.patient;
        EXPECT_TRUE(task.leftHandStarted);
        EXPECT_FALSE(task.rightHandStarted);
        EXPECT_TRUE(s.toolInUse());
        EXPECT_EQ(s.currentTool()->zOrder(), 100);
        ASSERT_NE(task.nailScreen, nullptr);
        EXPECT_EQ(task.nailScreen->parent(), &s.room());
        EXPECT_NEAR_PT(task.nailScreen->position(), 0.5f * s.winSize().width,
                       0.5f * s.winSize().height);
        EXPECT_FLOAT_EQ(task.nailLens->scaleY(),
                        task.nailScreen->scaleX() / task.nailScreen->scaleY());
        const engine::Size sc = task.nailScreen->contentSize(), lc = task.nailLens->contentSize();
        EXPECT_NEAR_PT(task.nailLens->position(), 0.65f * sc.width, 0.3f * sc.height);
        engine::Node* blanket = task.zoomHand->parent();
        EXPECT_EQ(imageOf(blanket), c.blanket);
        EXPECT_EQ(blanket->name(), "zoomBlanket");
        EXPECT_EQ(blanket->parent(), task.nailLens);
        EXPECT_EQ(blanket->zOrder(), -1);
        EXPECT_NEAR_PT(blanket->position(), 0.384f * lc.width, 0.71f * lc.height);
        EXPECT_EQ(imageOf(task.zoomHand), "left-hand.png");
        EXPECT_EQ(task.zoomHand->zOrder(), 1);
        const engine::Size hc = task.zoomHand->contentSize();
        const float nails[5][2] = {
            {0.24f, 0.28f}, {0.34f, 0.13f}, {0.515f, 0.11f}, {0.675f, 0.17f}, {0.9f, 0.56f}};
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(task.nailDirt[k]->parent(), task.zoomHand);
            EXPECT_EQ(imageOf(task.nailDirt[k]), "hand-dirt-left.png");
            EXPECT_EQ(task.nailDirt[k]->name(), "nailDirt" + std::to_string(k + 1));
            EXPECT_NEAR_PT(task.nailDirt[k]->position(), nails[k][0] * hc.width,
                           nails[k][1] * hc.height);
            EXPECT_FLOAT_EQ(task.nailDirt[k]->rotation(), k == 4 ? -70.f : 0.f);
        }
        EXPECT_EQ(task.nailLeft, (std::array<int32_t, 5>{255, 255, 255, 255, 255}));
        // The zoom is not a completion: no tick.
        EXPECT_FALSE(s.room().taskFinished(5));
    }
}

TEST(Nails, ANailIsCleanAfterEightySixScrapes) {
    Nails n;
    const RoomView s = n.view();
    game::NailsTask& task = nails(s);
    n.take();
    n.host.move(n.arrow());
    const engine::Vec2 p = n.onNail(2);
    for (int r = 1; r <= 85; ++r)
        n.host.move(p);
    EXPECT_EQ(task.nailDirt[2]->opacity(), 0);
    EXPECT_TRUE(task.nailDirt[2]->visible());
    EXPECT_FALSE(task.nailClean[2]);
    const size_t fireworks = n.host.findAll("fireworks").size();
    n.host.move(p);
    EXPECT_TRUE(task.nailClean[2]);
    EXPECT_FALSE(task.nailDirt[2]->visible());
    const auto all = n.host.findAll("fireworks");
    ASSERT_EQ(all.size(), fireworks + 1);
    EXPECT_NEAR_PT(all.back()->position(), p.x, p.y + Utils::getHeight(100));
    // Scrapes go on lowering the hidden dirt of a clean nail.
    n.host.move(p);
    EXPECT_EQ(task.nailLeft[2], 255 - 87 * 3);
    EXPECT_EQ(task.nailDirt[2]->opacity(), static_cast<uint8_t>(255 - 87 * 3));
    EXPECT_TRUE(task.nailClean[2]);
    EXPECT_FALSE(task.nailDirt[2]->visible());
}

TEST(Nails, CleaningSoundsIgnoreTheSwitchAndTheThumbHasNoCut) {
    struct Case {
        int nail;
        bool sound;
        size_t cuts, clippers;
    };
    for (const Case c :
         {Case{0, true, 1, 1}, Case{3, false, 1, 0}, Case{4, true, 0, 1}, Case{4, false, 0, 0}}) {
        Nails n(1, c.sound);
        const RoomView s = n.view();
        game::NailsTask& task = nails(s);
        n.take();
        n.host.move(n.arrow());
        task.nailLeft[c.nail] = 0;  // one scrape from clean
        n.host.move(n.onNail(c.nail));
        EXPECT_TRUE(task.nailClean[c.nail]) << c.nail;
        EXPECT_EQ(n.plays("nail_cut_sound.mp3"), c.cuts) << c.nail << c.sound;
        EXPECT_EQ(n.plays("chimes_effect.mp3"), 1u) << c.nail << c.sound;
        n.host.advance(0.2);
        EXPECT_EQ(n.plays("ch_nail_clippers_1.mp3"), c.clippers) << c.nail << c.sound;
    }
}

TEST(Nails, FiveCleanNailsCloseTheZoomOnTheNextMovement) {
    Nails n;
    const RoomView s = n.view();
    game::NailsTask& task = nails(s);
    n.take();
    n.host.move(n.arrow());
    task.nailClean.fill(true);
    EXPECT_TRUE(s.room().isTouchEnabled());
    n.host.move(kAway);
    EXPECT_FALSE(s.room().isTouchEnabled());
    EXPECT_TRUE(task.handZoomOpen);
    n.host.advance(0.15);
    EXPECT_FALSE(task.handZoomOpen);
    EXPECT_TRUE(task.handZoomClosed);
    EXPECT_EQ(task.nailClean, (std::array<bool, 5>{}));
    EXPECT_FALSE(s.toolInUse());
    EXPECT_TRUE(task.button->visible());
    EXPECT_FALSE(s.emptySlot()->visible());
    EXPECT_FALSE(task.nailArrow->visible());
    n.host.advance(0.2);
    EXPECT_NEAR_PT(task.nailScreen->position(), 2.48f * s.winSize().width,
                   0.5f * s.winSize().height);
    n.host.advance(0.15);
    EXPECT_TRUE(s.room().isTouchEnabled());
    EXPECT_FALSE(s.currentTool()->visible());
    // One hand is not the task: no tick, no star, task 5 still due.
    EXPECT_FALSE(task.nailsDone);
    EXPECT_FALSE(s.room().taskFinished(5));
    EXPECT_EQ(n.host.find("completionStar"), nullptr);
    EXPECT_TRUE(s.basicTaskActive()[4]);
}

TEST(Nails, BothHandsCompleteTheBasicTasks) {
    Nails n;
    const RoomView s = n.view();
    game::NailsTask& task = nails(s);
    n.take();
    n.host.move(n.arrow());
    n.cleanHand();
    engine::Sprite* leftScreen = task.nailScreen;

    // The touch that closed the zoom got no release, so the first touch on the button only
    // re-arms it. A new pick-up points at the right hand; that zoom shows the right hand.
    n.take();
    EXPECT_EQ(n.host.findAll("tool").size(), 1u);
    n.host.up(kAway);
    n.take();
    EXPECT_EQ(n.host.findAll("tool").size(), 2u);
    const engine::Size b = s.blanket()->contentSize();
    EXPECT_NEAR_PT(task.nailArrow->position(), 0.75f * b.width, 0.97f * b.height);
    n.host.move(n.arrow());
    ASSERT_TRUE(task.handZoomOpen);
    EXPECT_TRUE(task.rightHandStarted);
    EXPECT_NE(task.nailScreen, leftScreen);
    EXPECT_EQ(leftScreen->parent(), &s.room());  // the left zoom stays, off to the right
    EXPECT_EQ(imageOf(task.zoomHand), "right_hand.png");
    const engine::Size hc = task.zoomHand->contentSize();
    const float nails[5][2] = {
        {0.335f, 0.17f}, {0.5f, 0.11f}, {0.67f, 0.13f}, {0.78f, 0.27f}, {0.115f, 0.56f}};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR_PT(task.nailDirt[k]->position(), nails[k][0] * hc.width,
                       nails[k][1] * hc.height);
    EXPECT_FLOAT_EQ(task.nailDirt[4]->rotation(), -130.f);

    // While a zoom is open the button only jellies and scares.
    n.host.up(kAway);
    n.host.advance(1.0);
    engine::Sprite* cleaner = s.currentTool();
    n.take();
    EXPECT_EQ(s.currentTool(), cleaner);
    EXPECT_TRUE(task.button->isRunningAnyAction());
    EXPECT_EQ(n.face(), n.faceOf("character-%d-scrad.png"));

    n.cleanHand();
    EXPECT_TRUE(task.nailsDone);
    EXPECT_TRUE(s.room().taskFinished(5));
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{}));
    EXPECT_EQ(n.host.findAll("completionStar").size(), 1u);
    EXPECT_TRUE(s.room().isScheduled("advanceButtonAnim"));

    // Afterwards drags stop at once: no third zoom.
    n.host.drag(kAway, n.arrow());
    EXPECT_FALSE(task.handZoomOpen);
    EXPECT_EQ(n.host.findAll("nailScreen").size(), 2u);
}

TEST(Nails, TheHiddenCleanerAtTheOldArrowOpensTheRightHand) {
    Nails n;
    const RoomView s = n.view();
    game::NailsTask& task = nails(s);
    n.take();
    const engine::Vec2 leftArrow = n.arrow();
    n.host.move(leftArrow);
    n.cleanHand();
    // No new pick-up: the hidden arrow over the left hand is still the target.
    n.host.down(kAway);
    n.host.move(leftArrow);
    ASSERT_TRUE(task.handZoomOpen);
    EXPECT_TRUE(task.rightHandStarted);
    EXPECT_EQ(imageOf(task.zoomHand), "right_hand.png");
}

}  // namespace
}  // namespace gametest
