#pragma once
// The four treatment scenes, char1GamePlay .. char4GamePlay: each is the shared room with its
// own column of the scenario table.

#include "engine/scene/Scene.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

template <int N>
class ScenarioRoom : public TreatmentScene {
  public:
    ScenarioRoom() : TreatmentScene(scenarioTable(N)) {}
    static ScenarioRoom* create() { return engine::make<ScenarioRoom>(); }
    static engine::Scene* scene() { return sceneOf<ScenarioRoom>(); }
};

using char1GamePlay = ScenarioRoom<1>;
using char2GamePlay = ScenarioRoom<2>;
using char3GamePlay = ScenarioRoom<3>;
using char4GamePlay = ScenarioRoom<4>;

// The scene of scenario n (1..4).
engine::Scene* scenarioScene(int n);

}  // namespace game
