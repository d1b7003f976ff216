#pragma once
// The game's screens by name. A screen never makes another: it asks the router it was built with
// for the next one by name, and the router (game/app) builds it, handing itself on. So no screen
// knows another screen's class.

#include "engine/scene/Scene.h"

namespace game {

enum class ScreenName {
    MainMenu,          // HelloWorld
    PatientSelection,  // CharacterSelect
    Scenario1,         // char1GamePlay .. char4GamePlay, the treatment room
    Scenario2,
    Scenario3,
    Scenario4,
};

// The treatment room of scenario n (1..4); any other n is logged and gives scenario 1.
ScreenName scenarioScreen(int n);

class ScreenRouter {
  public:
    virtual ~ScreenRouter() = default;
    // A new scene holding the screen of that name.
    virtual engine::Scene* build(ScreenName name) const = 0;
};

}  // namespace game
