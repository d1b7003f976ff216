// Task 10, the medicine, the last task: a spoon of syrup to the mouth; the spoon settles there,
// the syrup shrinks away with a gulp, the next-patient button appears and jellies, and the task
// completes. Most scenarios then ask for the app's rating prompt.

#include "engine/scene/Action.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Placement.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr double kNextPatientWobble = 1.3;

}  // namespace

bool TreatmentScene::medicinePickUp() {
    // A fresh dose on every spoon.
    syrupDose = newSprite("dawa.png", "syrupDose");
    currentTool->addChild(syrupDose);
    syrupDose->setAnchor({0.5f, 1.0f});
    syrupDose->setPosition(of(currentTool, 0.18f, 0.85f));
    const engine::Vec2 mouth = mouthCollider->position();
    medicineArrow = hintArrow(patient, {mouth.x, mouth.y + Utils::getHeight(50)}, "medicineArrow");
    return false;
}

void TreatmentScene::medicineMove(engine::Vec2) {
    if (!helping::childCollision(patient, mouthCollider, currentTool)) return;
    // No task follows this one.
    handOverTask(10);
    if (medicineDone) return;
    changeEyebrowAndSmileToScared();
    const engine::Vec2 at = patient->position();
    const engine::Size box = patient->boundingBox().size;
    currentTool->setPosition(at.x + 0.2f * box.width, at.y + 0.15f * box.height);
    setTouchEnabled(false);
    scheduleOnce("MedDrinkAnimation", 0.2, [this] { MedDrinkAnimation(); });
}

void TreatmentScene::MedDrinkAnimation() {
    syrupDose->run(act::scaleTo(0.4, 0));
    scheduleOnce("RemoveMed", 0.3, [this] { RemoveMed(); });
    helping::playSounds("medicine.mp3");
    nextPatientButton->setVisible(true);
    scheduleEvery("btnNextAnim", kNextPatientWobble, [this] { btnNextAnim(); });
}

void TreatmentScene::RemoveMed() {
    currentTool->setVisible(false);
    completeTask(syrupButton, advanceTray);
    syrupButton->setVisible(true);
    emptySlot->setVisible(false);
    setTouchEnabled(true);
    if (medicineArrow) medicineArrow->setVisible(false);
    medicineDone = true;
    if (scenario.ratingAfterMedicine) bridge::sendNone(msg::kShowRatingAlert);
}

}  // namespace game
