// The patient's faces and the idle life of the room: blinking and the breathing blanket.

#include "engine/scene/Action.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr double kBackToLaugh = 0.8;
constexpr double kBlinkLength = 0.2;
constexpr double kBreathHalf = 2.0;
}  // namespace

void TreatmentScene::changeEyebrowAndSmileToLaugh() {
    helping::chnageImages(patient, patientImage("character-%d-laugh.png"));
}

void TreatmentScene::changeEyebrowAndSmileToScared() {
    helping::chnageImages(patient, patientImage("character-%d-scrad.png"));
    // A pending return keeps its first delay: the laugh comes 0.8 s after the first face.
    scheduleOnce("changeEyebrowAndSmileToLaugh", kBackToLaugh,
                 [this] { changeEyebrowAndSmileToLaugh(); });
}

void TreatmentScene::changeEyebrowAndSmileToSad() {
    helping::chnageImages(patient, patientImage("character-%d-sad.png"));
    scheduleOnce("changeEyebrowAndSmileToLaugh", kBackToLaugh,
                 [this] { changeEyebrowAndSmileToLaugh(); });
}

void TreatmentScene::CloseEyeAnimation() {
    // No blink while the layer itself is animating.
    if (isRunningAnyAction()) return;
    eyesClosed->setVisible(true);
    scheduleOnce("EyeOpenAnimation", kBlinkLength, [this] { EyeOpenAnimation(); });
}

void TreatmentScene::EyeOpenAnimation() {
    eyesClosed->setVisible(false);
}

void TreatmentScene::startBlanketBreathing() {
    const engine::Vec2 rest = blanket->position();
    const engine::Vec2 breathIn{rest.x, rest.y + Utils::getHeight(20)};
    blanket->run(act::forever(
        act::sequence(act::moveTo(kBreathHalf, breathIn), act::moveTo(kBreathHalf, rest))));
}

}  // namespace game
