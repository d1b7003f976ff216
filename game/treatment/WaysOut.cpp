// The two ways out of the room: the next-patient button, which shows and wobbles once the last
// task is done and leads to the patient selection, and the back key, to the main menu.

#include "engine/scene/Engine.h"
#include "game/scenes/CharacterSelect.h"
#include "game/scenes/HelloWorld.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

using engine::Engine;

namespace {
constexpr double kNextPatientWobble = 1.3;
}  // namespace

void TreatmentScene::showNextPatient() {
    nextPatientButton->setVisible(true);
    scheduleEvery("btnNextAnim", kNextPatientWobble, [this] { btnNextAnim(); });
}

void TreatmentScene::btnNextAnim() {
    helping::createJellyAnimationOnce(nextPatientButton);
}

void TreatmentScene::btnNextClick() {
    if (scenario.nextPatientSound) helping::playSounds(scenario.nextPatientSound);
    bridge::sendScreen(msg::kFinishFlurry, scenario.screenName);
    Engine::current()->replaceScene(CharacterSelect::scene(), {1.0, {0, 0, 0}});
}

void TreatmentScene::backKeyPressed() {
    bridge::sendScreen(msg::kFinishFlurry, scenario.screenName);
    Engine::current()->replaceScene(HelloWorld::scene(), {1.0, {0, 0, 0}});
}

}  // namespace game
