#pragma once
// What the treatment room offers its ten tasks, and all a task may use of it: the scene layer
// (its timers, its children, its touch switch), the room's field list and its build, and the
// room's four parts, each offering what it owns: the patient (its sprites and faces), the trays
// (the due task, putting a tool back), the overlays (hint arrows, fireworks, the progress bar,
// the zoom screen, the completion) and the hand (the tool in hand).

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"
#include "game/support/Fields.h"
#include "game/treatment/RoomBuild.h"
#include "game/treatment/StateLine.h"

namespace game {

class Patient;
class Trays;
class Overlays;
class Hand;
struct Scenario;

struct RoomSeam {
    engine::Layer& layer;
    const Scenario& scenario;
    // Set when the room initialises, before anything is built.
    const engine::Size& winSize;
    // Tasks declare their fields here and make their nodes through it.
    Fields& fields;
    RoomBuild& build;
    Patient& patient;
    Trays& trays;
    Overlays& overlays;
    Hand& hand;
};

}  // namespace game
