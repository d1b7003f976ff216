/*
 * Finds the gate setting by asking whether the current engine's application also derives from
 * HoldsGateSetting, through a dynamic cross-cast.
 */
#include "game/support/GateSetting.h"

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"

namespace game {

GateSetting* runningGateSetting() {
    engine::Engine* e = engine::Engine::current();
    auto* holder = e ? dynamic_cast<HoldsGateSetting*>(e->application()) : nullptr;
    return holder ? &holder->gateSetting() : nullptr;
}

}  // namespace game
