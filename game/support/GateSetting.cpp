#include "game/support/GateSetting.h"

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"

namespace game {

bool GateSetting::answered(bool right, double now) {
    if (right) {
        wrongInARow_ = 0;
        return false;
    }
    if (++wrongInARow_ < kWrongAnswersToLock) return false;
    wrongInARow_ = 0;
    lockedUntil_ = now + kLockSeconds;
    return true;
}

void GateSetting::newRun() {
    lastQuestion_.clear();
    wrongInARow_ = 0;
    lockedUntil_ = 0;
}

GateSetting* runningGateSetting() {
    engine::Engine* e = engine::Engine::current();
    auto* holder = e ? dynamic_cast<HoldsGateSetting*>(e->application()) : nullptr;
    return holder ? &holder->gateSetting() : nullptr;
}

}  // namespace game
