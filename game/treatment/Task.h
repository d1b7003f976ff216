#pragma once
// One of the ten tasks of the treatment room, as the room sees it: a tool on a tray, rules for
// picking it up, dragging it and letting it go, a test of being finished, and fields of its own
// in the room's state line. Each task is a class of its own file; the room owns the ten, in
// order, routes each touch to the due one and never reads a task's fields.
//
// A task keeps its rules private: only the room calls them, through this class. A task reaches
// the room only through the parts its seam offers (RoomSeam.h). Nodes a task makes belong to the
// scene graph like every node of the room; the task keeps plain references to them.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/support/Fields.h"
#include "game/treatment/RoomSeam.h"
#include "game/treatment/ScenarioTable.h"

namespace game {

// A picture of a task's: one file in every scenario, or the scenario table's column for it.
struct ToolPicture {
    const char* file = nullptr;
    const char* Scenario::*column = nullptr;
};

// A task's tool as the trays and the touch routing see it.
struct ToolSpec {
    int task;                // 1..10, the order of play: 1 to 5 on the basic tray, 6 to 10 advanced
    const char* buttonName;  // the field of its tool button
    ToolPicture button;
    ToolPicture tool;
    int tag;  // the tool's tag; dumps show it, nothing reads it
};

// A tool's working end: a hidden hit area on the tool that must reach the task's target.
struct TipSpec {
    engine::Vec2 at;               // fractions of the tool's content size
    float scale;                   // of the tip's own scale
    bool shown = false;            // the tweezers' tip is left visible
    bool scaledForDevice = false;  // the device-class scale instead of its own (the syringe)
};

class Task : protected FieldKinds {
  public:
    // What becomes of a tool when the finger lifts.
    enum class Release {
        PutAway,     // hidden, its button back on the tray
        Stays,       // stays in sight where it was let go
        HoldsPlace,  // stays, and the empty slot stays in its button's place
    };

    Task(const RoomSeam& room, const ToolSpec& tool) : room(room), tool_(tool) {}
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    int number() const { return tool_.task; }
    bool advanced() const { return tool_.task > 5; }
    // The slot on its tray, 0 at the top.
    size_t slot() const { return static_cast<size_t>(tool_.task - 1) % 5; }
    int toolTag() const { return tool_.tag; }
    std::string buttonImage() const { return picture(tool_.button); }
    std::string toolImage() const { return picture(tool_.tool); }
    // The tool's z-order in the room.
    virtual int toolZ() const { return 0; }

    // The tool button on its tray; the room makes it.
    engine::Sprite* button = nullptr;

    // --- the room being built ------------------------------------------------------------------
    // Declares the task's fields, its button's among them, into the room's.
    void declareFields(Fields& fields);
    // Adds the task's parts to the room (through room.atBuild).
    virtual void build() {}
    // A menu item of the task's own for the room's main menu, or null.
    virtual engine::MenuItem* makeMenuItem() { return nullptr; }

    // --- touches -------------------------------------------------------------------------------
    // The room has just made this task's tool under the finger; these are the task's extras.
    // True ends the touch-began call (no later task is visited).
    virtual bool pickUp() = 0;
    // A movement while this task's tool is the last one made, seen or not.
    virtual void drag(engine::Vec2 point) = 0;
    // The hint of the last pick-up (an arrow, or the stethoscope's circle), which every release
    // hides, whatever the finger held; null for none.
    virtual engine::Sprite* hint() const { return nullptr; }
    // The finger lifted with a tool in hand (this task's when `mine`).
    virtual Release release(bool /*mine*/) { return Release::PutAway; }
    // One step of the progress bar while this task's tool is in hand.
    virtual float progressStep() const { return 0.4f; }

    // --- the flow ------------------------------------------------------------------------------
    virtual bool finished() const = 0;
    // Whether opening the checklist hands the task on once it is finished; the others hand
    // themselves on when they finish.
    virtual bool handsOverAtChecklist() const { return false; }

  protected:
    virtual void declare(Fields& fields) = 0;
    // The working end of the tool in hand; the task names it by putting it into its field.
    static engine::Sprite* makeTip(engine::Sprite* tool, const TipSpec& tip);

    const RoomSeam& room;

  private:
    std::string picture(const ToolPicture& p) const;

    ToolSpec tool_;
};

// The room's ten tasks, in the order of play.
using RoomTasks = std::vector<std::unique_ptr<Task>>;

}  // namespace game
