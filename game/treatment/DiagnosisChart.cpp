// The diagnosis chart that opens the room: it slides in, and its continue button sends it away
// and turns the room's touch on.

#include <algorithm>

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
                                      act::moveTo(0.1, {chartOffScreenX(1.48f), 0.5f * H})));
    // From now on the room takes touches.
    setTouchEnabled(true);
}

float TreatmentScene::chartOffScreenX(float fraction) const {
    // On a 9:16 window or a wider one the fraction alone clears the screen. On a narrower one
    // (a 9:19.5 phone) the chart is wider than the window, and a strip of it would show at the
    // right edge for the whole game: it goes just past the edge instead.
    const float W = winSize.width;
    return std::max(fraction * W, W + diagnosisChart->boundingBox().size.width / 2);
}

}  // namespace game
