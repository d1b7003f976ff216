/*
 * Counts wrong answers into a timed pause, and finds the setting through a node's stage and
 * application.
 */
#include "game/support/GateSetting.h"

#include "engine/scene/Application.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"

namespace game {

bool GateSetting::answered(bool right, double now) {
    if (right) {
        wrongInARow_ = 0;
        return false;
    }
    // The first miss makes 1 < 2 and returns false; the second reaches 2 and locks.
    if (++wrongInARow_ < kWrongAnswersToLock) return false;
    wrongInARow_ = 0;
    lockedUntil_ = now + kLockSeconds;
    return true;
}

void GateSetting::newRun() {
    lastQuestion_.clear();
    wrongInARow_ = 0;
    // An end time from the old clock would outlast the restart at 0.
    lockedUntil_ = 0;
}

GateSetting* runningGateSetting(const engine::Node* node) {
    const engine::Stage* stage = node ? node->stage() : nullptr;
    // Null when the application is no holder.
    auto* holder = stage ? dynamic_cast<HoldsGateSetting*>(stage->application()) : nullptr;
    return holder ? &holder->gateSetting() : nullptr;
}

}  // namespace game
