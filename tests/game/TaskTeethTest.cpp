// Tooth brushing: the brush head (not the brush) at the mouth opens the zoom once; rubs over
// the teeth fade the dirt with a scrub sound at most every 0.11 s; the 256th rub sends the zoom
// away and completes the task.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/scene/ParticleSystem.h"
#include "game/support/helping.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::helping;
using game::TreatmentScene;

struct Teeth : OpenRoom {
    explicit Teeth(bool sound = true, engine::Size window = {768, 1024})
        : OpenRoom(1, 1, sound, window) {
        pressContinue();
        onlyTask(3);  // the earlier tasks are not the subject here
    }
    void takeBrush() { host.down(centreOf(teeth(*room).button)); }
    // Where the brush must stand for its head to be on the mouth.
    engine::Vec2 headOnMouth() {
        engine::Sprite* brush = view().currentTool();
        const engine::Vec2 tip = brush->toWorld(teeth(*room).brushTip->position());
        const engine::Vec2 mouth = centreOf(view().mouthCollider());
        const engine::Vec2 at = brush->position();
        return {mouth.x - (tip.x - at.x), mouth.y - (tip.y - at.y)};
    }
    void openZoom() {
        takeBrush();
        host.move(headOnMouth());
        ASSERT_TRUE(teeth(*room).teethScreenOpen);
    }
    engine::Vec2 onDirt() { return centreOf(teeth(*room).teethDirt); }
    size_t plays(const std::string& file) {
        const auto ops = host.audioOps();
        return std::count(ops.begin(), ops.end(), "effect-play " + file);
    }
};

TEST(Teeth, ThePickUpMakesTheHiddenHeadTheFoamAndTheArrow) {
    Teeth t;
    t.takeBrush();
    const RoomView s = t.view();
    game::TeethTask& task = teeth(s);
    ASSERT_NE(task.brushTip, nullptr);
    EXPECT_EQ(task.brushTip->parent(), s.currentTool());
    EXPECT_FALSE(task.brushTip->visible());
    EXPECT_FLOAT_EQ(task.brushTip->scale(), 0.5f);
    const engine::Size b = s.currentTool()->contentSize();
    EXPECT_NEAR_PT(task.brushTip->position(), 0.98f * b.width, 0.8f * b.height);
    auto* foam = dynamic_cast<engine::ParticleSystem*>(t.host.find("foam"));
    ASSERT_NE(foam, nullptr);
    EXPECT_EQ(foam->parent(), s.currentTool());
    EXPECT_EQ(foam->zOrder(), -1);
    EXPECT_EQ(foam->config().duration, -1);
    EXPECT_NEAR_PT(foam->position(), 0.85f * b.width, 0.5f * b.height);
    ASSERT_NE(task.brushArrow, nullptr);
    EXPECT_EQ(task.brushArrow->parent(), s.patient());
}

TEST(Teeth, OnlyTheHeadAtTheMouthOpensTheZoom) {
    Teeth t;
    const RoomView s = t.view();
    game::TeethTask& task = teeth(s);
    t.takeBrush();
    // The brush over the mouth with its head beside it: found along the brush's length.
    const engine::Vec2 mouth = t.centreOf(s.mouthCollider());
    const float bw = s.currentTool()->boundingBox().size.width;
    const engine::Rect mouthRect = helping::childRect(s.patient(), s.mouthCollider());
    std::optional<engine::Vec2> body;
    for (float f = -0.5f; f <= 0.5f && !body; f += 0.05f) {
        s.currentTool()->setPosition(mouth.x + f * bw, mouth.y);
        if (s.currentTool()->boundingBox().intersects(mouthRect) &&
            !helping::childToChildCollision(s.patient(), s.mouthCollider(), s.currentTool(),
                                            task.brushTip))
            body = s.currentTool()->position();
    }
    ASSERT_TRUE(body);
    t.host.move(*body);
    EXPECT_FALSE(task.teethScreenOpen);
    EXPECT_EQ(task.teethScreen, nullptr);

    t.host.move(t.headOnMouth());
    EXPECT_TRUE(task.teethScreenOpen);
    EXPECT_TRUE(s.toolInUse());
    EXPECT_EQ(s.currentTool()->zOrder(), 100);
    EXPECT_EQ(t.plays("ch_toothbrush.mp3"), 1u);
    ASSERT_NE(task.teethScreen, nullptr);
    EXPECT_EQ(task.teethScreen->parent(), &s.room());
    EXPECT_EQ(task.teethScreen->zOrder(), 0);
    EXPECT_NEAR_PT(task.teethScreen->position(), 0.5f * s.winSize().width,
                   0.5f * s.winSize().height);
    EXPECT_FLOAT_EQ(task.teethScreen->scaleX() * task.teethScreen->contentSize().width,
                    s.winSize().width);
    EXPECT_EQ(task.teethLens->parent(), task.teethScreen);
    EXPECT_FLOAT_EQ(task.teethLens->scaleY(),
                    task.teethScreen->scaleX() / task.teethScreen->scaleY());
    const engine::Size sc = task.teethScreen->contentSize(), lc = task.teethLens->contentSize(),
                       tc = task.teethPicture->contentSize();
    EXPECT_NEAR_PT(task.teethLens->position(), 0.65f * sc.width, 0.3f * sc.height);
    EXPECT_EQ(task.teethPicture->parent(), task.teethLens);
    EXPECT_EQ(task.teethPicture->zOrder(), -1);
    EXPECT_NEAR_PT(task.teethPicture->position(), 0.384f * lc.width, 0.71f * lc.height);
    EXPECT_EQ(task.teethDirt->parent(), task.teethPicture);
    EXPECT_NEAR_PT(task.teethDirt->position(), 0.5f * tc.width, 0.53f * tc.height);
    ASSERT_NE(s.progressBar(), nullptr);

    // Once open it is never built again.
    engine::Sprite* screen = task.teethScreen;
    t.host.move(*body);
    t.host.move(t.headOnMouth());
    EXPECT_EQ(task.teethScreen, screen);
    EXPECT_EQ(t.host.findAll("teethScreen").size(), 1u);
    EXPECT_EQ(t.plays("ch_toothbrush.mp3"), 1u);
}

TEST(Teeth, RubsFadeTheDirtAndTheBarOffTheTeethNothingCounts) {
    Teeth t;
    const RoomView s = t.view();
    game::TeethTask& task = teeth(s);
    t.openZoom();
    const int32_t start = task.brushLeft;  // the opening move may already have rubbed
    const float bar = s.progressBar()->percentage();
    t.host.move({20, 1000});  // off the teeth
    ASSERT_FALSE(helping::childCollision(task.teethPicture, task.teethDirt, s.currentTool()));
    EXPECT_EQ(task.brushLeft, start);
    for (int r = 1; r <= 20; ++r) {
        t.host.move(t.onDirt());
        EXPECT_EQ(task.brushLeft, start - r);
        EXPECT_EQ(task.teethDirt->opacity(), start - r);
    }
    EXPECT_NEAR(s.progressBar()->percentage(), bar + 20 * 0.4f, 1e-3);
}

TEST(Teeth, TheScrubSoundComesAtMostOnceAPending) {
    for (bool sound : {true, false}) {
        Teeth t(sound);
        t.openZoom();
        // The opening move may already have asked for a scrub sound, so this wait lets it play
        // before the count is taken.
        t.host.advance(0.5);
        const size_t before = t.plays("filler.mp3");
        // Six rubs within 0.1 s ask six times; one sound plays, 0.11 s after the first.
        for (int i = 0; i < 6; ++i)
            t.host.move(t.onDirt());
        EXPECT_EQ(t.plays("filler.mp3"), before) << sound;
        t.host.advance(0.05);
        EXPECT_EQ(t.plays("filler.mp3"), before + (sound ? 1 : 0)) << sound;
        // The longer wait shows that the other five requests were dropped and not queued for
        // later.
        t.host.advance(0.5);
        EXPECT_EQ(t.plays("filler.mp3"), before + (sound ? 1 : 0)) << sound;
    }
}

TEST(Teeth, WhileTheZoomIsOpenTheButtonOnlyJelliesAndALetGoBrushStays) {
    Teeth t;
    const RoomView s = t.view();
    game::TeethTask& task = teeth(s);
    t.openZoom();
    engine::Sprite* brush = s.currentTool();
    t.host.up({300, 300});
    EXPECT_TRUE(brush->visible());
    t.host.advance(1.0);
    t.takeBrush();
    EXPECT_EQ(s.currentTool(), brush);
    EXPECT_EQ(t.host.findAll("tool").size(), 1u);
    EXPECT_TRUE(task.button->isRunningAnyAction());
    EXPECT_EQ(t.face(), t.faceOf("character-%d-scrad.png"));
    t.host.up(t.centreOf(task.button));
    // Any drag brings it back under the finger.
    t.host.down({600, 80});
    t.host.move({610, 90});
    EXPECT_NEAR_PT(brush->position(), 610, 90);
}

TEST(Teeth, TheLastRubSendsTheZoomAwayAndCompletes) {
    Teeth t;
    const RoomView s = t.view();
    game::TeethTask& task = teeth(s);
    t.openZoom();
    int rubs = 0;
    while (task.brushLeft > 0 && rubs < 300) {
        t.host.move(t.onDirt());
        ++rubs;
    }
    ASSERT_EQ(task.brushLeft, 0);
    EXPECT_EQ(task.teethDirt->opacity(), 0);
    EXPECT_TRUE(task.teethDirt->visible());
    EXPECT_FALSE(task.teethDone);
    const size_t fireworks = t.host.findAll("fireworks").size();
    t.host.move(t.onDirt());  // the 256th
    EXPECT_TRUE(task.teethDone);
    EXPECT_FALSE(task.teethScreenOpen);
    EXPECT_FALSE(s.toolInUse());
    EXPECT_FALSE(task.teethDirt->visible());
    EXPECT_TRUE(task.button->visible());
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{false, false, false, true, false}));
    EXPECT_EQ(t.host.findAll("fireworks").size(), fireworks + 2);  // at the brush, at the star
    EXPECT_EQ(t.host.findAll("completionStar").size(), 1u);
    EXPECT_EQ(s.progressBorder(), nullptr);
    EXPECT_EQ(t.host.find("progressBorder"), nullptr);
    EXPECT_FALSE(s.room().isTouchEnabled());
    // Never released since the pick-up: emptySlot still stands in the button's place.
    EXPECT_TRUE(s.emptySlot()->visible());
    engine::Sprite* brush = s.currentTool();
    EXPECT_TRUE(brush->visible());
    t.host.advance(0.2);
    EXPECT_NEAR_PT(task.teethScreen->position(), 2.48f * s.winSize().width,
                   0.5f * s.winSize().height);
    EXPECT_EQ(task.teethScreen->parent(), &s.room());
    t.host.advance(0.15);
    EXPECT_TRUE(s.room().isTouchEnabled());
    EXPECT_FALSE(brush->visible());
    EXPECT_TRUE(s.room().taskFinished(3));

    // Later drags move the hidden brush and change nothing.
    t.host.down({600, 80});
    t.host.move(t.headOnMouth());
    t.host.move(t.centreOf(task.teethDirt));
    EXPECT_EQ(task.brushLeft, -1);
    EXPECT_FALSE(task.teethScreenOpen);
    EXPECT_EQ(t.host.findAll("teethScreen").size(), 1u);
    t.host.up({600, 80});
    EXPECT_FALSE(s.emptySlot()->visible());
    // The brush button is no longer the due task's.
    t.takeBrush();
    EXPECT_EQ(s.currentTool(), brush);
}

// On every window the brush's arrow stands over the mouth, its tip at the lips.
TEST(Teeth, TheArrowPointsAtTheMouthOnEveryWindow) {
    for (const engine::Size window : {engine::Size{768, 1024}, engine::Size{720, 1280},
                                      engine::Size{1080, 1920}, engine::Size{320, 480}}) {
        SCOPED_TRACE(::testing::Message() << window.width << "x" << window.height);
        Teeth t(true, window);
        t.takeBrush();
        game::TeethTask& task = teeth(*t.room);
        ASSERT_NE(task.brushArrow, nullptr);
        const auto box = [](const engine::Node* n) {
            return n->nodeToWorld().applyToRect(engine::Rect({0, 0}, n->contentSize()));
        };
        const engine::Rect mouth = box(t.view().mouthCollider());
        const engine::Rect arrow = box(task.brushArrow);
        EXPECT_NEAR(arrow.midX(), mouth.midX(), 1.0f);
        // The tip at the lips: the mouth's top edge, give or take a tenth of the arrow.
        EXPECT_NEAR(arrow.minY(), mouth.maxY(), 0.1f * arrow.size.height);
    }
}

}  // namespace
}  // namespace gametest
