// Task 8, the ice pack: rubbing it over the fever mark on the forehead fades the mark, one step
// a movement, with the progress bar; the 256th rub takes the mark away and completes the task.
// Once rubbing has started the ice pack stays on the patient when let go.

#include <cstdint>

#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

bool TreatmentScene::icePickUp() {
    if (iceDone) return true;
    const engine::Vec2 mark = iceFever->position();
    iceArrow = hintArrow(patient, {mark.x, mark.y + Utils::getHeight(50)}, "iceArrow");
    return false;
}

void TreatmentScene::iceMove(engine::Vec2 p) {
    // From the first movement on, the other tools wait for the fever to go.
    toolInUse = true;
    if (!iceBarCreated) {
        createProgressBar();
        iceBarCreated = true;
    }
    // Done: the mark is parked out of reach, and a finger aimed at it anyway (a script can
    // move off screen) must not complete the task again.
    if (iceDone) return;
    if (!helping::childCollision(patient, iceFever, currentTool)) return;
    progress();
    const int32_t n = iceFeverLeft;
    iceFeverLeft = n - 1;
    if (n > 0) {
        iceFever->setOpacity(static_cast<uint8_t>(n - 1));
        return;
    }
    handOverTask(8);
    toolInUse = false;
    iceFever->setVisible(false);
    FireWorks(p);
    // Far outside the patient, so later movements of the hidden pack find nothing.
    iceFever->setPosition(winSize.width, -0.5f * winSize.height);
    completeTask(iceButton, advanceTray);
    currentTool->setVisible(false);
    iceButton->setVisible(true);
    emptySlot->setVisible(false);
    iceDone = true;
    finishProgressBar();
}

}  // namespace game
