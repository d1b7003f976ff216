#pragma once
// What the treatment room offers its ten tasks, and all a task may use of it: the scene layer
// (its timers, its children, its touch switch), the patient, the tool in hand, the shared
// effects (hint arrows, fireworks, the progress bar, the zoom screen), and the steps of the flow
// (hand the active task on, celebrate a finished task, put a tool back on its tray).

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/support/Fields.h"

namespace game {

class Task;
struct Scenario;

// The groups of the room's state line, in the order the line gives them. Scripts and recorded
// traces read the line in this order, which groups fields by what they are rather than by who
// owns them; so every field declares its group and, in a group that several owners share, its
// order within it (fields of one order follow the room first, then the tasks 1 to 10).
enum class Line {
    Room,      // the scenario, the patient and the room around it
    Props,     // what lies on and beside the patient
    Controls,  // the main menu, the trays and their tool buttons
    Overlays,  // the chart, the progress bar, the checklist
    Flow,      // the tray switch, the due task, the tool in hand
    Hints,     // the hint arrows
    Release,   // what keeps a tool out when the finger lifts
    Progress,  // how far each task has come
    Done,      // the completion flags
    Left,      // counters of what is left to do
    Touch,     // the layer's touch switch
    Numbered,  // arrays once more, element by element
};

// The room is built part by part, in the order of their places: the order in which they are
// drawn among siblings of equal z-order, and in which the layout's log lines come. The room's
// own parts stand at these places, and a task adds its parts between them:
//   10 the background, the bed and the patient      80 the buttons, the main menu, the trays
//   30 the mouth's hit area, on the patient          100 the room placed, the empty slot
//   60 the blanket                                   120 the chart, its timers
//                                                    140 the breathing and the blinks
// The patient's marks thus go between 10 and 80, what stands beside the bed after 100. A prop's
// place is also its order in the Props group of the state line.

// A zoom screen over the room: a dimmed backdrop covering the window, a magnifier on it, and the
// close-up picture behind the magnifier's glass.
struct Zoom {
    engine::Sprite* screen = nullptr;
    engine::Sprite* lens = nullptr;
    engine::Sprite* picture = nullptr;
};

class RoomSeam {
  public:
    // --- the scene -----------------------------------------------------------------------------
    virtual engine::Layer& layer() = 0;
    virtual const Scenario& scenario() const = 0;
    virtual int32_t patientNumber() const = 0;
    virtual engine::Size winSize() const = 0;
    // The room's fields: tasks declare theirs here and make their nodes through it.
    virtual Fields& fields() = 0;
    // Adds a part to the room at its place in the build (once, from Task::build).
    virtual void atBuild(int place, std::function<void()> part) = 0;

    // --- the patient ---------------------------------------------------------------------------
    virtual engine::Sprite* patient() const = 0;
    virtual engine::Sprite* blanket() const = 0;
    // The mouth's hidden hit area.
    virtual engine::Sprite* mouth() const = 0;
    virtual void changeEyebrowAndSmileToScared() = 0;
    // A picture of this patient: "%d" becomes the patient's number.
    virtual std::string patientImage(const char* pattern) const = 0;

    // --- the tool in hand ----------------------------------------------------------------------
    // The tool of the last pick-up (null before the first): every drag moves it.
    virtual engine::Sprite* tool() const = 0;
    // While set, a touch on a tool button gives no tool.
    virtual bool toolInUse() const = 0;
    virtual void setToolInUse(bool inUse) = 0;
    // The task's button back on its tray, the empty slot gone.
    virtual void putBack(const Task& task) = 0;

    // --- shared effects ------------------------------------------------------------------------
    // A pulsing hint arrow, child of parent at the point of its space.
    virtual engine::Sprite* hintArrow(engine::Node* parent, engine::Vec2 at) = 0;
    virtual void FireWorks(engine::Vec2 point) = 0;
    virtual void createProgressBar() = 0;
    // One step of the bar: the tool in hand's task says how big.
    virtual void progress() = 0;
    // The bar of a finished task: full, then gone with its border.
    virtual void finishProgressBar() = 0;
    // Opens a zoom screen with this close-up picture, the tool in hand raised above it.
    virtual Zoom openZoom(const std::string& picture) = 0;
    // Slides the screen off to the right (it stays in the scene) and switches touch back on
    // 0.3 s later, hiding the tool in hand.
    virtual void sendZoomAway(engine::Sprite* screen) = 0;
    // The next-patient button shows and wobbles until pressed.
    virtual void showNextPatient() = 0;

    // --- the flow ------------------------------------------------------------------------------
    // The task is done with: the next one is due (after task 5 the Advance button wobbles).
    virtual void handOver(const Task& task) = 0;
    // The star beside the task's button, its fireworks, the checklist button's jelly.
    virtual void complete(const Task& task) = 0;

    virtual ~RoomSeam() = default;
};

}  // namespace game
