// The diagnosis chart that opens the room, and the two ways out: the next-patient button (to
// the patient selection) and the back key (to the main menu).

#include "engine/scene/Action.h"
#include "engine/scene/Engine.h"
#include "game/scenes/CharacterSelect.h"
#include "game/scenes/HelloWorld.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

using engine::Engine;
namespace act = engine::act;

void TreatmentScene::ChartAnimation() {
    const float W = winSize.width;
    const float H = winSize.height;
    diagnosisChart->run(act::sequence(act::moveTo(0.1, {0.47f * W, 0.5f * H}),
                                      act::moveTo(0.1, {0.5f * W, 0.5f * H})));
}

void TreatmentScene::btnContinueClick() {
    const float W = winSize.width;
    const float H = winSize.height;
    diagnosisChart->run(act::sequence(act::moveTo(0.1, {0.48f * W, 0.5f * H}),
                                      act::moveTo(0.1, {1.48f * W, 0.5f * H})));
    // From now on the room takes touches.
    setTouchEnabled(true);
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
