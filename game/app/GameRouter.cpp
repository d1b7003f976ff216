/*
 * Maps each screen name to the scene factory that makes it, and holds the shared router through
 * which launch opens the main menu.
 */
#include "game/app/GameRouter.h"

#include "engine/base/Log.h"
#include "game/scenes/CharacterSelect.h"
#include "game/scenes/HelloWorld.h"
#include "game/treatment/ScenarioScenes.h"

namespace game {

engine::Scene* GameRouter::build(ScreenName name) const {
    // There is no default case, so a compiler can warn when a new ScreenName is not handled here.
    switch (name) {
        case ScreenName::MainMenu:
            return HelloWorld::scene(*this);
        case ScreenName::PatientSelection:
            return CharacterSelect::scene(*this);
        case ScreenName::Scenario1:
            return char1GamePlay::scene(*this);
        case ScreenName::Scenario2:
            return char2GamePlay::scene(*this);
        case ScreenName::Scenario3:
            return char3GamePlay::scene(*this);
        case ScreenName::Scenario4:
            return char4GamePlay::scene(*this);
    }
    // Only a value cast from outside the names gets here.
    engine::log("no screen %d; the main menu is opened", static_cast<int>(name));
    return HelloWorld::scene(*this);
}

const ScreenRouter& gameRouter() {
    // Built on the first call and kept until the program exits, so a reference to it outlives the
    // scenes.
    static const GameRouter router;
    return router;
}

}  // namespace game
