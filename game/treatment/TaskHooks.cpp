// The ten tasks' hooks into the touch routing: what a pick-up adds to the new tool (the hint
// arrow over the task's target, and the guards that come before it) and the drag branch of
// each tool. Each task moves its hooks into a file of its own when it is built, adding its
// tool tip and effects at the places marked; until then a drag only moves the tool.

#include "engine/scene/Action.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
// Arrows stand this far above the point they show.
float above() {
    return Utils::getHeight(50);
}
}  // namespace

// --- pick-up extras ----------------------------------------------------------------------------

bool TreatmentScene::medicinePickUp() {
    // (medicine: the syrup on the spoon goes here)
    const engine::Vec2 mouth = mouthCollider->position();
    medicineArrow = hintArrow(patient, {mouth.x, mouth.y + above()}, "medicineArrow");
    return false;
}

// --- drag branches: the tasks' work on their targets -----------------------------------------

void TreatmentScene::medicineMove(engine::Vec2) {}

}  // namespace game
