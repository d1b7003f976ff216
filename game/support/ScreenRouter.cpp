/*
 * Turns a scenario number into the name of its treatment room, falling back to a room that exists:
 * 0 or 5 is logged and opens scenario 1.
 */
#include "game/support/ScreenRouter.h"

#include "engine/base/Log.h"

namespace game {

ScreenName scenarioScreen(int n) {
    switch (n) {
        case 1:
            return ScreenName::Scenario1;
        case 2:
            return ScreenName::Scenario2;
        case 3:
            return ScreenName::Scenario3;
        case 4:
            return ScreenName::Scenario4;
        default:
            engine::log("no scenario %d; scenario 1 is opened", n);
            return ScreenName::Scenario1;
    }
}

}  // namespace game
