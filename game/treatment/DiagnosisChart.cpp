// The diagnosis chart that opens the room: it slides in, and its continue button sends it away
// and turns the room's touch on.

#include "engine/scene/Action.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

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

}  // namespace game
