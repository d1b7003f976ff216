#pragma once
// The four treatment scenarios. Each is the shared room with its own column of the scenario
// table.

#include "engine/scene/Scene.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

class char1GamePlay : public TreatmentScene {
  public:
    char1GamePlay() : TreatmentScene(scenarioTable(1)) {}
    static char1GamePlay* create() { return engine::make<char1GamePlay>(); }
    static engine::Scene* scene();
};

class char2GamePlay : public TreatmentScene {
  public:
    char2GamePlay() : TreatmentScene(scenarioTable(2)) {}
    static char2GamePlay* create() { return engine::make<char2GamePlay>(); }
    static engine::Scene* scene();
};

class char3GamePlay : public TreatmentScene {
  public:
    char3GamePlay() : TreatmentScene(scenarioTable(3)) {}
    static char3GamePlay* create() { return engine::make<char3GamePlay>(); }
    static engine::Scene* scene();
};

class char4GamePlay : public TreatmentScene {
  public:
    char4GamePlay() : TreatmentScene(scenarioTable(4)) {}
    static char4GamePlay* create() { return engine::make<char4GamePlay>(); }
    static engine::Scene* scene();
};

// The scene of scenario n (1..4).
engine::Scene* scenarioScene(int n);

}  // namespace game
