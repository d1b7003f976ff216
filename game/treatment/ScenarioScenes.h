#pragma once
// The four treatment scenes, char1GamePlay .. char4GamePlay: each is the shared room with its
// own column of the scenario table.

#include "engine/scene/Scene.h"
#include "game/support/ScreenRouter.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

template <int N>
class ScenarioRoom : public TreatmentScene {
  public:
    ScenarioRoom() : TreatmentScene(scenarioTable(N)) {}
    static ScenarioRoom* create(const ScreenRouter& router) {
        return engine::make<ScenarioRoom>(router);
    }
    static engine::Scene* scene(const ScreenRouter& router) {
        return sceneOf<ScenarioRoom>(router);
    }
};

using char1GamePlay = ScenarioRoom<1>;
using char2GamePlay = ScenarioRoom<2>;
using char3GamePlay = ScenarioRoom<3>;
using char4GamePlay = ScenarioRoom<4>;

}  // namespace game
