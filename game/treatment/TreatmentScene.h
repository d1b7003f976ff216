#pragma once
// The treatment room, shared by the four scenario classes (char1GamePlay .. char4GamePlay): the
// patient in bed, the two tool trays, the Basic / Advance / checklist / next-patient buttons,
// the diagnosis chart and the settings overlay. What differs by scenario comes from the table.
//
// The code is split along the scene's seams:
//   TreatmentScene.cpp  creation, the initialiser, the state line
//   Layout.cpp          CreateScreen, the room
//   Expressions.cpp     the patient's faces and the idle animations
//   ChartAndExits.cpp   the diagnosis chart and the two ways out
//   TaskFlow.cpp        the tray switch (Basic / Advance) and the Advance button's wobble
//   Checklist.cpp       the checklist chart and its ticks
//   Completion.cpp      the end-of-task celebration, hand-over, progress bar, fireworks, heart
//   TouchRouting.cpp    touch began / moved / ended: picking up, dragging, putting tools away
//   ToolTable.cpp       per task: tray, button, tool picture, tag, and its hooks
//   TaskWash.cpp        task 1, the wash
//   TaskEyeDrops.cpp    task 2, the eye drops (with the big dropper's DroperClick)
//   TaskTeeth.cpp       task 3, tooth brushing and its zoom screen
//   TaskTweezers.cpp    task 4, the germs picked into the dish
//   TaskNails.cpp       task 5, nail cleaning and the two hand zooms
//   TaskInjection.cpp   task 6, the injection and its zoom screen
//   TaskStethoscope.cpp task 7, the stethoscope and the heart monitor's visit
//   TaskIce.cpp         task 8, the ice pack on the fever mark
//   TaskDressing.cpp    task 9, bandage or cream on the three wounds
//   TaskMedicine.cpp    task 10, the spoon of syrup, and the end of the round
// Each task is a file of its own, with its hooks and its fields below.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/treatment/ScenarioTable.h"

namespace game {

class TreatmentScene : public engine::Layer {
  public:
    bool init();
    const char* typeName() const override { return scenario.className; }
    void describeState(engine::Json& fields) const override;
    const Scenario& scenarioInfo() const { return scenario; }

    // --- layout (Layout.cpp) ------------------------------------------------------------
    void CreateScreen();

    // --- faces and idle animations (Expressions.cpp) --------------------------------------
    void changeEyebrowAndSmileToLaugh();
    void changeEyebrowAndSmileToScared();
    void changeEyebrowAndSmileToSad();
    void CloseEyeAnimation();
    void EyeOpenAnimation();
    void blueCreatureAnimate1(engine::Sprite* germ);
    void blueCreatureAnimate2(engine::Sprite* germ);
    void blueCreatureAnimate3(engine::Sprite* germ);
    void startBlanketBreathing();

    // --- chart and the ways out (ChartAndExits.cpp) ---------------------------------------
    void ChartAnimation();
    void btnContinueClick();
    void btnNextClick();
    void backKeyPressed() override;

    // --- task flow buttons (TaskFlow.cpp) -------------------------------------------------
    void BtnBasicClick();
    void btnAdvanceClick();
    void ButtonMoveAnimation();
    void btnAniamtionComp();
    void advanceButtonAnim();

    // --- checklist (Checklist.cpp) ----------------------------------------------------------
    void btnCheckListClick();
    void btnCrossTap();
    // Whether task k (1..10) is finished, by its completion flags.
    bool taskFinished(int k) const;

    // --- celebrations and shared task steps (Completion.cpp) ------------------------------
    // The star beside the finished task's button, its fireworks, the checklist button's jelly.
    void completeTask(engine::Sprite* button, engine::Layer* tray);
    // Task k (1..10) is finished: the active flag moves on to task k + 1.
    void handOverTask(int k);
    void createProgressBar();
    void progress();
    // The bar of a finished task: full, then gone with its border.
    void finishProgressBar();
    void FireWorks(engine::Vec2 point);
    void HeartAnimation();
    void EnableTouch();
    void btnNextAnim();

    // --- touch routing (TouchRouting.cpp) -------------------------------------------------
    void touchesBegan(const std::vector<engine::Touch>& touches) override;
    void touchesMoved(const std::vector<engine::Touch>& touches) override;
    void touchesEnded(const std::vector<engine::Touch>& touches) override;
    // A pulsing hint arrow, child of parent at the point of its space.
    engine::Sprite* hintArrow(engine::Node* parent, engine::Vec2 at, const char* name);

    // --- the tasks' hooks (in each task's file): pick-up extras return true to end the touch-began
    // call; drag branches run on every move while the current tool carries their tag.
    bool washPickUp();
    bool dropPickUp();
    bool brushPickUp();
    bool tweezerPickUp();
    bool nailPickUp();
    bool injectionPickUp();
    bool stethoscopePickUp();
    bool icePickUp();
    bool dressingPickUp();
    bool medicinePickUp();
    void washMove(engine::Vec2 p);
    void dropMove(engine::Vec2 p);
    void brushMove(engine::Vec2 p);
    void tweezerMove(engine::Vec2 p);
    void nailMove(engine::Vec2 p);
    void injectionMove(engine::Vec2 p);
    void stethoscopeMove(engine::Vec2 p);
    void iceMove(engine::Vec2 p);
    void dressingMove(engine::Vec2 p);
    void medicineMove(engine::Vec2 p);

    // --- eye drops (TaskEyeDrops.cpp) ----------------------------------------------------------
    // The big dropper's tap: a drop on each treated eye, the fourth tap ends the round.
    void DroperClick();
    void hideDropWater(engine::Sprite* drop);

    // --- tooth brushing (TaskTeeth.cpp) --------------------------------------------------------
    void CreateTeethScreen();
    // Sends the zoom away and completes the task.
    void MoveBackTeethScreen();
    void soundBrush();

    // --- tweezers (TaskTweezers.cpp) -----------------------------------------------------------
    // The dish comes in, receives the held germ, goes back.
    void MoveTray();
    void ClipOnTray();
    void MoveBackTray();

    // --- nail cleaning (TaskNails.cpp) -----------------------------------------------------------
    void CreateLeftHandZoom();
    void CreateRightHandZoom();
    // One scrape of nail 1 .. 5 by the cleaner at the point.
    void RemoveNailDirt(engine::Sprite* dirt, engine::Vec2 point);
    void RemoveNailDirt1(engine::Sprite* dirt, engine::Vec2 point);
    void RemoveNailDirt2(engine::Sprite* dirt, engine::Vec2 point);
    void RemoveNailDirt3(engine::Sprite* dirt, engine::Vec2 point);
    void RemoveNailDirt4(engine::Sprite* dirt, engine::Vec2 point);
    // Sends the hand zoom away; after the second hand it completes the task.
    void MoveBackNailScreen();
    void soundClippers();

    // --- injection (TaskInjection.cpp) ----------------------------------------------------------
    void CreateInjcetionScreen();
    // The injection's steps, each scheduled once by the one before.
    void InjectionAnimation();
    void InjectionAnimation2();
    void RemoveInjection();
    // Sends the zoom away and completes the task.
    void MoveBackInjectionScreen();

    // --- stethoscope (TaskStethoscope.cpp) ------------------------------------------------------
    // The heart monitor's visit: in, beating; out, completing the task.
    void MoveStethescopeMachine();
    void MoveBackStethescopeMachine();

    // --- dressing (TaskDressing.cpp) ------------------------------------------------------------
    // The completion check after each placement.
    void FadeOutCream();

    // --- medicine (TaskMedicine.cpp) ------------------------------------------------------------
    // The syrup shrinks away and the next-patient button comes; then the task completes.
    void MedDrinkAnimation();
    void RemoveMed();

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
    engine::Sprite* leftEyeDropTarget = nullptr;
    engine::Sprite* rightEyeDropTarget = nullptr;
    engine::Sprite* mouthCollider = nullptr;
    std::array<engine::Sprite*, 3> woundCut{};
    std::array<engine::Sprite*, 4> germ{};
    engine::Sprite* blanket = nullptr;
    engine::Sprite* iceFever = nullptr;
    std::array<engine::Sprite*, 4> foamDirt{};
    engine::Sprite* stethoscopeMachine = nullptr;
    engine::Sprite* heart = nullptr;
    float heartScale = 0;
    engine::Sprite* tweezerTray = nullptr;
    engine::Sprite* trayTarget = nullptr;
    engine::Sprite* trayGerm = nullptr;

    // --- trays and buttons ----------------------------------------------------------------
    engine::Menu* mainMenu = nullptr;
    engine::MenuItem* basicButton = nullptr;
    engine::MenuItem* advanceButton = nullptr;
    engine::MenuItem* checklistButton = nullptr;
    engine::MenuItem* nextPatientButton = nullptr;
    engine::MenuItem* dropperMenuItem = nullptr;
    engine::Layer* basicTray = nullptr;
    engine::Layer* advanceTray = nullptr;
    engine::Sprite* foamButton = nullptr;
    engine::Sprite* dropperButton = nullptr;
    engine::Sprite* brushButton = nullptr;
    engine::Sprite* tweezerButton = nullptr;
    engine::Sprite* nailCleanerButton = nullptr;
    engine::Sprite* injectionButton = nullptr;
    engine::Sprite* stethoscopeButton = nullptr;
    engine::Sprite* iceButton = nullptr;
    engine::Sprite* bandageButton = nullptr;
    engine::Sprite* syrupButton = nullptr;
    engine::Sprite* emptySlot = nullptr;
    engine::Vec2 basicTrayHome;
    engine::Vec2 advanceTrayHome;
    float basicButtonScale = 0;
    float advanceButtonScale = 0;

    // --- frame overlays -----------------------------------------------------------------------
    engine::Sprite* diagnosisChart = nullptr;
    engine::MenuItem* continueButton = nullptr;
    engine::Sprite* progressBorder = nullptr;
    engine::ProgressTimer* progressBar = nullptr;
    engine::Sprite* checklistOverlay = nullptr;
    engine::Sprite* checklistChart = nullptr;
    std::array<engine::Sprite*, 10> taskTick{};
    bool checklistOpen = false;

    // --- flags and counters -------------------------------------------------------------------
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

    // Hint arrows of the last pick-up, by task (the stethoscope's is a turning circle).
    engine::Sprite* washArrow = nullptr;
    engine::Sprite* dropArrow = nullptr;
    engine::Sprite* brushArrow = nullptr;
    engine::Sprite* nailArrow = nullptr;
    engine::Sprite* chestTarget = nullptr;
    engine::Sprite* iceArrow = nullptr;
    engine::Sprite* dressingArrow = nullptr;
    engine::Sprite* medicineArrow = nullptr;

    // Task state that the release reads (set by the tasks).
    bool teethScreenOpen = false;
    bool handZoomOpen = false;
    bool injectionScreenOpen = false;
    bool trayOut = false;
    bool washCompleted = false;
    // Wash: its progress bar made on the first movement, and filled and removed at completion.
    bool washBarCreated = false;
    bool washBarRemoved = false;
    // Eye drops: taps on the big dropper since it last appeared.
    int32_t dropCount = 0;
    // Tooth brushing: the brush head's hit area (made at each pick-up), the zoom screen with its
    // magnifier, teeth and dirt, and the rubs left on the dirt (also its opacity).
    engine::Sprite* brushTip = nullptr;
    engine::Sprite* teethScreen = nullptr;
    engine::Sprite* teethLens = nullptr;
    engine::Sprite* teethPicture = nullptr;
    engine::Sprite* teethDirt = nullptr;
    int32_t brushLeft = 0;
    // Tweezers: the tip (made at each pick-up), a germ held, which germs have left the patient
    // (each becomes picked when the dish receives a germ), and the completion run.
    engine::Sprite* tweezerTip = nullptr;
    bool germCarried = false;
    std::array<bool, 4> germTaken{};
    bool tweezersCompleted = false;
    // Nail cleaning: the cleaner's tip (made at each pick-up), the hand zoom on screen (the left
    // one's sprites stay in the scene off to the right), and per nail of that hand the scrapes
    // left (also the dirt's opacity) and whether it is clean.
    engine::Sprite* nailCleanerTip = nullptr;
    bool leftHandStarted = false;
    engine::Sprite* nailScreen = nullptr;
    engine::Sprite* nailLens = nullptr;
    engine::Sprite* zoomHand = nullptr;
    std::array<engine::Sprite*, 5> nailDirt{};
    std::array<int32_t, 5> nailLeft{};
    std::array<bool, 5> nailClean{};
    // Nail cleaning: which hand the arrow points at.
    bool handZoomClosed = false;
    bool rightHandStarted = false;
    // Injection: the needle's hit area (made at each pick-up) and the zoom screen, built once,
    // with the body and the turning circle the needle must reach.
    engine::Sprite* injectionTip = nullptr;
    engine::Sprite* injectionScreen = nullptr;
    engine::Sprite* injectionLens = nullptr;
    engine::Sprite* zoomBody = nullptr;
    engine::Sprite* injectionTarget = nullptr;
    bool injectionScreenCreated = false;
    // Stethoscope: the chest piece's hit area (made at each pick-up); its circle is chestTarget.
    engine::Sprite* stethoscopeTip = nullptr;
    // Ice pack: its progress bar, made once on the first movement.
    bool iceBarCreated = false;
    // Dressing: which wounds the tool has reached (never cleared).
    std::array<bool, 3> woundDressed{};
    // Medicine: the syrup on the spoon (a fresh one at each pick-up).
    engine::Sprite* syrupDose = nullptr;

    // Completion flags, read by the checklist.
    std::array<bool, 4> dirtCleared{};
    bool leftEyeDone = false;
    bool rightEyeDone = false;
    bool teethDone = false;
    std::array<bool, 4> germPicked{};
    bool nailsDone = false;
    bool injectionDone = false;
    bool stethoscopeDone = false;
    bool iceDone = false;
    bool dressingDone = false;
    bool medicineDone = false;

    // Rubs left on each dirt spot (also its opacity) and on the fever mark.
    std::array<int32_t, 4> dirtLeft{};
    int32_t iceFeverLeft = 0;

  protected:
    explicit TreatmentScene(const Scenario& s) : scenario(s) {}

  private:
    // The finger the room follows; others are ignored until it lifts (or touch is switched
    // off under it, which ends its delivery).
    int trackedTouch = -1;
    uint32_t trackedEpoch = 0;

    void buildRoomAndPatient();
    void buildButtons();
    void buildTrays();
    void placeRoom();
    void buildMonitorAndChart();
    void buildHandZoom(const char* hand, const std::array<engine::Vec2, 5>& nails,
                       float thumbRotation);
    void scrapeNail(size_t k, engine::Vec2 point);

    const Scenario& scenario;
};

}  // namespace game
