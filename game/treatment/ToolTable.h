#pragma once
// The ten tasks as the touch routing sees them: where the tool button is, which tool it gives
// (picture and tag), and the task's two hooks. Tasks come in order 1 to 10, which is also the
// order in which a moving tool's tag is matched.

#include <array>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

struct ToolSlot {
    int task;                                          // 1..10
    bool advanced;                                     // on advanceTray (tasks 6 to 10)
    int index;                                         // 0..4 into the tray's flag arrays
    engine::Sprite* TreatmentScene::*button;           // the tool button
    const char* image;                                 // the tool; null: the scenario's
    int tag;                                           // links a moving tool to its task
    bool (TreatmentScene::*pickUp)();                  // extras; true ends touch began
    void (TreatmentScene::*drag)(engine::Vec2 point);  // the task's drag branch
};

const std::array<ToolSlot, 10>& toolTable();

// The tool picture of a slot in a scenario (tasks 1 and 9 differ by scenario).
const char* toolImage(const ToolSlot& slot, const Scenario& scenario);

}  // namespace game
