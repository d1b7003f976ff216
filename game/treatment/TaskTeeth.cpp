// Task 3, tooth brushing: the brush head at the mouth opens a zoom of the teeth (once per
// scene); brushing over the teeth fades their dirt, and when it is gone the zoom slides away
// and the task completes.

#include <cstdint>

#include "engine/scene/Action.h"
#include "engine/scene/ParticleSystem.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Placement.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr double kBrushSoundGap = 0.11;

}  // namespace

bool TreatmentScene::brushPickUp() {
    // The head is what must reach the mouth: a hidden hit area at the brush's tip.
    brushTip = newSprite("black_container.png", "brushTip");
    currentTool->addChild(brushTip);
    brushTip->setScale(0.5f * brushTip->scale());
    brushTip->setVisible(false);
    brushTip->setPosition(of(currentTool, 0.98f, 0.8f));
    if (teethDone) return true;
    const engine::Vec2 at = patient->position();
    brushArrow = hintArrow(patient, {at.x, at.y + Utils::getHeight(50)}, "brushArrow");
    if (teethScreenOpen) return true;
    if (engine::ParticleSystem* foam = engine::ParticleSystem::create("brushparticle1.plist")) {
        foam->setName("foam");
        foam->setDuration(-1);
        foam->setPosition(of(currentTool, 0.85f, 0.5f));
        currentTool->addChild(foam, -1);
    }
    return false;
}

void TreatmentScene::brushMove(engine::Vec2 p) {
    if (teethDone) return;
    if (!teethScreenOpen &&
        helping::childToChildCollision(patient, mouthCollider, currentTool, brushTip))
        CreateTeethScreen();
    if (!teethScreenOpen || !helping::childCollision(teethPicture, teethDirt, currentTool)) return;
    // A pending sound is neither doubled nor put off: one scrub at most every 0.11 s.
    scheduleOnce("soundBrush", kBrushSoundGap, [this] { soundBrush(); });
    progress();
    const int32_t n = brushLeft;
    brushLeft = n - 1;
    if (n >= -2 && n <= 0) {
        handOverTask(3);
        brushButton->setVisible(true);
        teethDirt->setVisible(false);
        FireWorks(p);
        MoveBackTeethScreen();
        return;
    }
    teethDirt->setOpacity(static_cast<uint8_t>(n - 1));
}

void TreatmentScene::CreateTeethScreen() {
    // The brush stays above the zoom.
    currentTool->setZOrder(kAboveZoomZ);
    teethScreenOpen = true;
    toolInUse = true;
    helping::playSounds("ch_toothbrush.mp3");

    teethScreen = newSprite("microscope_transparent_bg.png", "teethScreen");
    Utils::makeFullSize(teethScreen);
    addChild(teethScreen);
    teethLens = newSprite("microscope.png", "teethLens");
    teethScreen->addChild(teethLens);
    // Undo the backdrop's stretch so the magnifier keeps its proportions.
    teethLens->setScaleY(teethScreen->scaleX() / teethScreen->scaleY());
    teethPicture = newSprite("teeth_1.png", "teethPicture");
    teethLens->addChild(teethPicture, -1);
    teethDirt = newSprite("teeth_dirt.png", "teethDirt");
    teethPicture->addChild(teethDirt, 0);

    teethScreen->setPosition(0.5f * winSize.width, 0.5f * winSize.height);
    teethLens->setPosition(of(teethScreen, 0.65f, 0.3f));
    teethPicture->setPosition(of(teethLens, 0.384f, 0.71f));
    teethDirt->setPosition(of(teethPicture, 0.5f, 0.53f));
    brushLeft = 255;
    createProgressBar();
}

void TreatmentScene::MoveBackTeethScreen() {
    teethScreenOpen = false;
    setTouchEnabled(false);
    // Off to the right; it stays in the scene.
    teethScreen->run(
        act::sequence(act::moveTo(0.1, {0.48f * winSize.width, 0.5f * winSize.height}),
                      act::moveTo(0.1, {2.48f * winSize.width, 0.5f * winSize.height})));
    scheduleOnce("EnableTouch", 0.3, [this] { EnableTouch(); });
    toolInUse = false;
    teethDone = true;
    completeTask(brushButton, basicTray);
    finishProgressBar();
}

void TreatmentScene::soundBrush() {
    helping::playSounds("filler.mp3");
}

}  // namespace game
