#pragma once
// The hand: the one finger the room follows and the tool it holds. A touch on the due task's
// tool button makes the tool under the finger; moves drag the last tool made and run its task's
// drag; the end of the touch puts tools away or leaves them where their tasks still need them.

#include <cstdint>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TouchReceiver.h"
#include "game/support/Fields.h"
#include "game/treatment/Task.h"

namespace gametest {
class RoomView;
}

namespace game {

class Patient;
class Trays;

class Hand : protected FieldKinds {
  public:
    Hand(engine::Layer& layer, Fields& fields, const RoomTasks& tasks, Patient& patient,
         Trays& trays);
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    // Declares the hand's fields into the room's.
    void declareFields();

    // --- the room's touches --------------------------------------------------------------------
    void touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);

    // --- the tool in hand ----------------------------------------------------------------------
    // The tool of the last pick-up (null before the first): every drag moves it.
    engine::Sprite* tool() const { return currentTool_; }
    // The task of that tool, or null.
    const Task* task() const { return currentTask_; }
    // While set, a touch on a tool button gives no tool.
    bool toolInUse() const { return toolInUse_; }
    void setToolInUse(bool inUse) { toolInUse_ = inUse; }

  private:
    friend class gametest::RoomView;

    engine::Layer& layer_;
    Fields& fields_;
    const RoomTasks& tasks_;
    Patient& patient_;
    Trays& trays_;

    engine::Sprite* currentTool_ = nullptr;
    Task* currentTask_ = nullptr;
    bool toolInUse_ = false;
    bool dragFaceShown_ = false;
    // The finger the room follows; others are ignored until it lifts (or touch is switched
    // off under it, which ends its delivery).
    int trackedTouch_ = -1;
    uint32_t trackedEpoch_ = 0;
};

}  // namespace game
