#pragma once
// The treatment room, shared by the four scenario classes (char1GamePlay .. char4GamePlay): the
// patient in bed, the two tool trays, the Basic / Advance / checklist / next-patient buttons,
// the diagnosis chart and the settings overlay, and the ten tasks it owns. What differs by
// scenario comes from the scenario table.
//
// The room routes every touch to the due task through the task's seam (Task.h) and offers the
// tasks what they share (RoomSeam.h); it never reads a task's fields. Its own code:
//   TreatmentScene.cpp  creation, the ten tasks, the room's fields, the seam
//   RoomLayout.cpp      CreateScreen: the room, built in its drawing order
//   Expressions.cpp     the patient's faces, blinks and the breathing blanket
//   DiagnosisChart.cpp  the chart that opens the room
//   TraySwitch.cpp      the Basic / Advance switch and the Advance button's wobble
//   TouchRouting.cpp    touch began / moved / ended: the due task's tool, drags, releases
//   TaskCompletion.cpp  the hand-over of the due task, the completion star and fireworks
//   ProgressBar.cpp     the progress bar of a task that has one
//   ZoomScreen.cpp      the zoom screen three tasks open, and its exit
//   Checklist.cpp       the checklist chart and its ticks
//   WaysOut.cpp         the next-patient button and the back key

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/support/ScreenLayer.h"
#include "game/treatment/RoomSeam.h"
#include "game/treatment/ScenarioTable.h"
#include "game/treatment/Task.h"

namespace game {

class TreatmentScene : public ScreenLayer {
  public:
    ~TreatmentScene() override;
    bool init();
    const Scenario& scenarioInfo() const { return scenario; }

    // The room's tasks, 1 to 10.
    Task& task(int k) const { return *tasks_.at(static_cast<size_t>(k - 1)); }
    // The task of that class.
    template <class T>
    T& task() const {
        for (const auto& t : tasks_)
            if (auto* found = dynamic_cast<T*>(t.get())) return *found;
        throw std::logic_error("no such task in the room");
    }

    // --- layout (RoomLayout.cpp) ----------------------------------------------------------------
    void CreateScreen();

    // --- faces and idle animations (Expressions.cpp) ------------------------------------------
    void changeEyebrowAndSmileToLaugh();
    void changeEyebrowAndSmileToScared();
    void changeEyebrowAndSmileToSad();
    void CloseEyeAnimation();
    void EyeOpenAnimation();
    void startBlanketBreathing();

    // --- the chart and the ways out (DiagnosisChart.cpp, WaysOut.cpp) -------------------------
    void ChartAnimation();
    void btnContinueClick();
    void showNextPatient();
    void btnNextAnim();
    void btnNextClick();
    void backKeyPressed() override;

    // --- the tray switch (TraySwitch.cpp) -------------------------------------------------------
    void BtnBasicClick();
    void btnAdvanceClick();
    void ButtonMoveAnimation();
    void btnAniamtionComp();
    void advanceButtonAnim();

    // --- checklist (Checklist.cpp)
    // ----------------------------------------------------------------
    void btnCheckListClick();
    void btnCrossTap();
    // Whether task k (1..10) is finished.
    bool taskFinished(int k) const;

    // --- completion and the progress bar (TaskCompletion.cpp, ProgressBar.cpp) ----------------
    // The star beside the finished task's button, its fireworks, the checklist button's jelly.
    void completeTask(engine::Sprite* button, engine::Layer* tray);
    // Task k (1..10) is finished: the active flag moves on to task k + 1.
    void handOverTask(int k);
    void FireWorks(engine::Vec2 point);
    void createProgressBar();
    // One step of the bar: the tool in hand's task says how big.
    void progress();
    // The bar of a finished task: full, then gone with its border.
    void finishProgressBar();

    // --- the zoom screen (ZoomScreen.cpp) -------------------------------------------------------
    Zoom openZoom(const std::string& picture);
    void sendZoomAway(engine::Sprite* screen);
    void EnableTouch();

    // --- touch routing (TouchRouting.cpp) -------------------------------------------------------
    void touchesBegan(const std::vector<engine::Touch>& touches) override;
    void touchesMoved(const std::vector<engine::Touch>& touches) override;
    void touchesEnded(const std::vector<engine::Touch>& touches) override;
    // A pulsing hint arrow, child of parent at the point of its space.
    engine::Sprite* hintArrow(engine::Node* parent, engine::Vec2 at);

    // A patient picture of this scene's patient: "%d" becomes patientNumber.
    std::string patientImage(const char* pattern) const;

    // --- environment ------------------------------------------------------------------------
    int32_t patientNumber = 0;
    engine::Size winSize;

    // --- room and patient ---------------------------------------------------------------------
    engine::Sprite* background = nullptr;
    engine::Sprite* bed = nullptr;
    engine::Sprite* patient = nullptr;
    engine::Sprite* eyesClosed = nullptr;
    engine::Sprite* mouthCollider = nullptr;
    engine::Sprite* blanket = nullptr;

    // --- trays and buttons ----------------------------------------------------------------
    engine::Menu* mainMenu = nullptr;
    engine::MenuItem* basicButton = nullptr;
    engine::MenuItem* advanceButton = nullptr;
    engine::MenuItem* checklistButton = nullptr;
    engine::MenuItem* nextPatientButton = nullptr;
    engine::Layer* basicTray = nullptr;
    engine::Layer* advanceTray = nullptr;
    engine::Sprite* emptySlot = nullptr;
    engine::Vec2 basicTrayHome;
    engine::Vec2 advanceTrayHome;
    float basicButtonScale = 0;
    float advanceButtonScale = 0;
    // Where the tab in front and the one behind stand on this window (TrayPlaces.h).
    engine::Vec2 frontTabAt;
    engine::Vec2 backTabAt;

    // --- frame overlays -----------------------------------------------------------------------
    engine::Sprite* diagnosisChart = nullptr;
    engine::MenuItem* continueButton = nullptr;
    engine::Sprite* progressBorder = nullptr;
    engine::ProgressTimer* progressBar = nullptr;
    engine::Sprite* checklistOverlay = nullptr;
    engine::Sprite* checklistChart = nullptr;
    std::array<engine::Sprite*, 10> taskTick{};
    bool checklistOpen = false;

    // --- the flow and the tool in hand -----------------------------------------------------------
    bool buttonsMoving = false;
    bool advanceTrayShown = false;
    bool basicTrayShown = false;
    // Index 0 is task 1 (basic) or task 6 (advanced).
    std::array<bool, 5> basicTaskActive{};
    std::array<bool, 5> basicToolArmed{};
    std::array<bool, 5> advanceTaskActive{};
    std::array<bool, 5> advanceToolArmed{};
    engine::Sprite* currentTool = nullptr;
    bool toolInUse = false;
    bool dragFaceShown = false;

  protected:
    explicit TreatmentScene(const Scenario& s);

  private:
    class Seam;
    struct BuildPart {
        int place;
        std::function<void()> make;
    };
    // The room's own places in the build (RoomSeam.h); the mouth's and the blanket's are also
    // their places in the state line.
    static constexpr int kBedPlace = 10;
    static constexpr int kMouthPlace = 30;
    static constexpr int kBlanketPlace = 60;
    static constexpr int kButtonsPlace = 80;
    static constexpr int kPlacingPlace = 100;
    static constexpr int kChartPlace = 120;
    static constexpr int kIdlePlace = 140;

    // The task's flags of the flow, and the tray that holds its button.
    bool& activeFlag(const Task& t);
    bool& armedFlag(const Task& t);
    engine::Layer* trayOf(const Task& t) const;
    void addPart(int place, std::function<void()> make);

    void declareFields();
    // The patient's picture now, for the state line.
    engine::Json patientPicture() const;
    // The Basic or the Advance tray slides in, the other out, and their buttons trade places.
    void switchTrays(bool toBasic);
    void buildBedAndPatient();
    void buildMouth();
    void buildBlanket();
    void buildButtonsAndTrays();
    void placeRoom();
    void buildChart();
    void startIdleLife();

    const Scenario& scenario;
    std::unique_ptr<Seam> seam_;
    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<BuildPart> buildParts_;
    // The task whose tool is the last one made.
    Task* currentTask_ = nullptr;
    // The finger the room follows; others are ignored until it lifts (or touch is switched
    // off under it, which ends its delivery).
    int trackedTouch = -1;
    uint32_t trackedEpoch = 0;
};

}  // namespace game
