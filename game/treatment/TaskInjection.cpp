// Task 6, the injection: from the syringe's first movement a zoom of the patient's body covers
// the room (built once per scene) with a turning circle on it. The needle at the circle snaps
// the syringe into place and plays the three-picture injection; then the zoom slides away to
// the right and the task completes.

#include "engine/scene/Action.h"
#include "engine/scene/Engine.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Placement.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr double kInjectionStep = 0.7;

}  // namespace

bool TreatmentScene::injectionPickUp() {
    // The needle is what must reach the circle: a hidden hit area at the syringe's tip.
    injectionTip = newSprite("black_container.png", "injectionTip");
    Utils::makeMultiResolution(injectionTip);
    injectionTip->setScale(helping::getDeviceScale(injectionTip) * 0.5f);
    currentTool->addChild(injectionTip);
    injectionTip->setVisible(false);
    injectionTip->setPosition(of(currentTool, 0.5f, 0.99f));
    return false;  // this task has no arrow
}

void TreatmentScene::injectionMove(engine::Vec2) {
    if (injectionDone) return;
    if (!injectionScreenCreated) CreateInjcetionScreen();
    if (!helping::childToChildCollision(currentTool, injectionTip, zoomBody, injectionTarget))
        return;
    // The stethoscope is due from the moment of the hit.
    handOverTask(6);
    setTouchEnabled(false);
    const engine::Vec2 t = injectionTarget->position();
    currentTool->setPosition(zoomBody->toWorld({t.x, 0.6f * t.y}));
    scheduleOnce("InjectionAnimation", kInjectionStep, [this] { InjectionAnimation(); });
}

void TreatmentScene::CreateInjcetionScreen() {
    // The syringe stays above the zoom.
    currentTool->setZOrder(kAboveZoomZ);
    injectionScreenCreated = true;
    injectionScreenOpen = true;

    injectionScreen = newSprite("microscope_transparent_bg.png", "injectionScreen");
    Utils::makeFullSize(injectionScreen);
    addChild(injectionScreen);
    injectionScreen->setPosition(0.5f * winSize.width, 0.5f * winSize.height);
    injectionLens = newSprite("microscope.png", "injectionLens");
    injectionScreen->addChild(injectionLens);
    injectionLens->setPosition(of(injectionScreen, 0.65f, 0.3f));
    // Undo the backdrop's stretch so the magnifier keeps its proportions.
    injectionLens->setScaleY(injectionScreen->scaleX() / injectionScreen->scaleY());
    zoomBody =
        newSprite(patientNumber == 1 ? "character1_body_1_zoom.png" : "character2_body_1_zoom.png",
                  "zoomBody");
    injectionLens->addChild(zoomBody, -1);
    zoomBody->setPosition(of(injectionLens, 0.384f, 0.71f));
    injectionTarget = newSprite("red_circle.png", "injectionTarget");
    zoomBody->addChild(injectionTarget, 1);
    injectionTarget->setPosition(of(zoomBody, 0.65f, 0.55f));
    injectionTarget->run(act::forever(act::rotateBy(10.1, 360)));
    toolInUse = true;
}

void TreatmentScene::InjectionAnimation() {
    // Straight to the audio engine: this one ignores the sound switch.
    engine::Engine::current()->audio().playEffect("injection.mp3", false);
    helping::chnageImages(currentTool, "injection_2.png");
    scheduleOnce("InjectionAnimation2", kInjectionStep, [this] { InjectionAnimation2(); });
}

void TreatmentScene::InjectionAnimation2() {
    helping::chnageImages(currentTool, "injection_3.png");
    scheduleOnce("RemoveInjection", kInjectionStep, [this] { RemoveInjection(); });
    helping::playSounds("syringe.mp3");
}

void TreatmentScene::RemoveInjection() {
    scheduleOnce("MoveBackInjectionScreen", 0.2, [this] { MoveBackInjectionScreen(); });
}

void TreatmentScene::MoveBackInjectionScreen() {
    // Off to the right; it stays in the scene.
    injectionScreen->run(
        act::sequence(act::moveTo(0.1, {0.48f * winSize.width, 0.5f * winSize.height}),
                      act::moveTo(0.1, {2.48f * winSize.width, 0.5f * winSize.height})));
    scheduleOnce("EnableTouch", 0.3, [this] { EnableTouch(); });
    toolInUse = false;
    completeTask(injectionButton, advanceTray);
    injectionButton->setVisible(true);
    emptySlot->setVisible(false);
    injectionDone = true;
    injectionScreenOpen = false;
    toolInUse = false;
}

}  // namespace game
