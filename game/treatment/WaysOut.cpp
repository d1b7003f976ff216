// The two ways out of the room: the next-patient button, which shows and wobbles once the last
// task is done and leads to the patient selection, and the back key, to the main menu.

#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Stage.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

void TreatmentScene::btnNextClick() {
    if (scenario_.nextPatientSound) helping::playSounds(scenario_.nextPatientSound);
    bridge::sendScreen(msg::kFinishFlurry, scenario_.screenName);
    stage()->replaceScene(router_->build(ScreenName::PatientSelection), {1.0, {0, 0, 0}});
}

void TreatmentScene::backKeyPressed() {
    bridge::sendScreen(msg::kFinishFlurry, scenario_.screenName);
    stage()->replaceScene(router_->build(ScreenName::MainMenu), {1.0, {0, 0, 0}});
}

}  // namespace game
