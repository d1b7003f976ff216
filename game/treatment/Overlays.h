#pragma once
// What the room shows over its play: the diagnosis chart that opens it, the checklist with its
// button, the progress bar of a task that has one, the zoom screen three tasks open, the
// next-patient button at the end, and the small effects every task shares (hint arrows,
// fireworks, the completion star).

#include <array>
#include <functional>
#include <string>

#include "engine/scene/Menu.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/support/Fields.h"
#include "game/treatment/Task.h"

namespace gametest {
class RoomView;
}

namespace game {

class Hand;
class Trays;
struct Scenario;

// A zoom screen over the room: a dimmed backdrop covering the window, a magnifier on it, and the
// close-up picture behind the magnifier's glass.
struct Zoom {
    engine::Sprite* screen = nullptr;
    engine::Sprite* lens = nullptr;
    engine::Sprite* picture = nullptr;
};

class Overlays : protected FieldKinds {
  public:
    Overlays(engine::Layer& layer, Fields& fields, const engine::Size& winSize,
             const RoomTasks& tasks, Trays& trays, Hand& hand);
    Overlays(const Overlays&) = delete;
    Overlays& operator=(const Overlays&) = delete;

    // Declares the overlays' fields into the room's.
    void declareFields();

    // --- the chart that opens the room ---------------------------------------------------------
    void ChartAnimation();
    // Sends the chart away; from then on the room takes touches.
    void btnContinueClick();

    // --- the checklist -------------------------------------------------------------------------
    // Builds the chart afresh from the completion flags, handing on the finished tasks that
    // leave that to it.
    void btnCheckListClick();
    // Hides the chart.
    void btnCrossTap();

    // --- shared effects ------------------------------------------------------------------------
    // A pulsing hint arrow, child of parent at the point of its space. Tasks stand it 50 design
    // units above its target in the patient's own space (adapted to the window already).
    engine::Sprite* hintArrow(engine::Node* parent, engine::Vec2 at);
    void FireWorks(engine::Vec2 point);
    // The star beside the finished task's button, its fireworks, the checklist button's jelly.
    void complete(const Task& task);
    void completeTask(engine::Sprite* button, engine::Layer* tray);
    void createProgressBar();
    // One step of the bar: the tool in hand's task says how big.
    void progress();
    // The bar of a finished task: full, then gone with its border.
    void finishProgressBar();
    // Opens a zoom screen with this close-up picture, the tool in hand raised above it.
    Zoom openZoom(const std::string& picture);
    // Slides the screen off to the right (it stays in the scene) and switches touch back on
    // 0.3 s later, hiding the tool in hand.
    void sendZoomAway(engine::Sprite* screen);
    void EnableTouch();
    // The next-patient button shows and wobbles until pressed.
    void showNextPatient();
    void btnNextAnim();

    // --- the build, in the room's order --------------------------------------------------------
    // The checklist and next-patient buttons (the latter hidden), for the room's main menu.
    void makeButtons(std::function<void()> nextPatient);
    engine::MenuItem* checklistButton() const { return checklistButton_; }
    engine::MenuItem* nextPatientButton() const { return nextPatientButton_; }
    void placeButtons();
    // The chart of the scenario, off to the right until it slides in.
    void buildChart(const Scenario& scenario);

  private:
    friend class gametest::RoomView;

    engine::Layer& layer_;
    Fields& fields_;
    const engine::Size& winSize_;
    const RoomTasks& tasks_;
    Trays& trays_;
    Hand& hand_;

    engine::MenuItem* checklistButton_ = nullptr;
    engine::MenuItem* nextPatientButton_ = nullptr;
    engine::Sprite* diagnosisChart_ = nullptr;
    engine::MenuItem* continueButton_ = nullptr;
    engine::Sprite* progressBorder_ = nullptr;
    engine::ProgressTimer* progressBar_ = nullptr;
    engine::Sprite* checklistOverlay_ = nullptr;
    engine::Sprite* checklistChart_ = nullptr;
    std::array<engine::Sprite*, 10> taskTick_{};
    bool checklistOpen_ = false;
};

}  // namespace game
