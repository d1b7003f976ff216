/*
 * Maps a scenario number to the scene of its ScenarioRoom instantiation; a number outside 1 to 4,
 * such as 0 or 5, is logged and opens scenario 1.
 */
#include "game/treatment/ScenarioScenes.h"

#include "engine/base/Log.h"

namespace game {

engine::Scene* scenarioScene(int n) {
    switch (n) {
        case 1:
            return char1GamePlay::scene();
        case 2:
            return char2GamePlay::scene();
        case 3:
            return char3GamePlay::scene();
        case 4:
            return char4GamePlay::scene();
        default:
            engine::log("no scenario %d; scenario 1 is opened", n);
            return char1GamePlay::scene();
    }
}

}  // namespace game
