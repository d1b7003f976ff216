// CreateScreen: the room, built in the order it is drawn (equal z-orders draw in order of
// arrival).

#include "engine/scene/Engine.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/treatment/Placement.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace {
// Tool buttons stand in one column in both trays, slot 1 at the top.
constexpr float kToolColumnX = 92.16f;
// The slots are 133.12 apart, as in 778.24 - 645.12. placeRoom uses one index for this table and
// both button columns, so all three need five entries.
constexpr float kToolSlotY[5] = {778.24f, 645.12f, 512.0f, 378.88f, 245.76f};
// The front tray button and the one behind it.
constexpr engine::Vec2 kFrontButton{92.16f, 921.6f};
constexpr engine::Vec2 kBackButton{230.4f, 942.08f};

// The point is in the parent's own space. The child gets the default z-order, so it draws over the
// children added before it.
engine::Sprite* childSprite(engine::Node* parent, const std::string& file, const std::string& name,
                            engine::Vec2 at) {
    engine::Sprite* sprite = newSprite(file, name);
    sprite->setPosition(at);
    parent->addChild(sprite);
    return sprite;
}
}  // namespace

// Later steps use what earlier ones made: placeRoom positions the buttons and trays, and
// buildMonitorAndChart records button scales and shrinks the patient after the room has been laid
// out around it.
void TreatmentScene::CreateScreen() {
    buildRoomAndPatient();   // steps 1-9
    buildButtons();          // 10-11
    buildTrays();            // 12-16
    placeRoom();             // 17-26
    buildMonitorAndChart();  // 27-35
}

// Bed, patient and blanket only get their place in the drawing order here; placeRoom positions
// them. The eye targets, cuts, germs and fever mark are children of the patient, placed by
// fractions of it, so they can be set now and will follow when it moves or is scaled.
void TreatmentScene::buildRoomAndPatient() {
    background = newSprite("character1_bg.png", "background");
    Utils::makeFullSize(background);
    addChild(background);

    bed = newSprite("character1_bed.png", "bed");
    Utils::makeMultiResolution(bed);
    addChild(bed);

    patient = newSprite(patientImage("character-%d-simle.png"), "patient");
    Utils::makeMultiResolution(patient);
    addChild(patient);

    // The two patients' eyes sit at slightly different heights; one value serves both drop
    // targets, which keeps them level.
    const float eyeY = patientNumber == 1 ? 0.775f : 0.7805f;
    leftEyeDropTarget = childSprite(patient, patientImage("character-%d-left-dropper.png"),
                                    "leftEyeDropTarget", of(patient, 0.372f, eyeY));
    rightEyeDropTarget = childSprite(patient, patientImage("character-%d-right-dropper.png"),
                                     "rightEyeDropTarget", of(patient, 0.6f, eyeY));

    // The mouth's hit area hangs from just below the lips.
    mouthCollider = newSprite("mouth-colider.png", "mouthCollider");
    // With the anchor at the top centre, the position below is that of the area's upper edge, so a
    // taller picture would reach further down, not up.
    mouthCollider->setAnchor({0.5f, 1.0f});
    mouthCollider->setPosition(of(patient, 0.5f, 0.69f));
    mouthCollider->setVisible(false);
    patient->addChild(mouthCollider);

    woundCut[0] =
        childSprite(patient, "character--bandage-cut.png", "woundCut1", of(patient, 0.49f, 0.75f));
    woundCut[1] = childSprite(patient, "character--bandage-cut-2.png", "woundCut2",
                              of(patient, 0.62f, 0.72f));
    woundCut[1]->setRotation(-20);
    woundCut[2] = childSprite(patient, "character--bandage-cut-3.png", "woundCut3",
                              of(patient, 0.33f, 0.73f));

    struct GermPlace {
        float x, y, rotation;
    };
    constexpr GermPlace kGerms[4] = {
        {0.6f, 0.96f, 0}, {0.34f, 0.93f, -20}, {0.7f, 0.9f, 0}, {0.5f, 0.95f, 50}};
    // The loop runs over germ but also indexes kGerms, so the table needs an entry for each germ.
    // Names count from 1: i = 1 gives "germ2" at (0.34, 0.93), turned by -20.
    for (size_t i = 0; i < germ.size(); ++i) {
        germ[i] = childSprite(patient, "Blue-Creature-1.png", "germ" + std::to_string(i + 1),
                              of(patient, kGerms[i].x, kGerms[i].y));
        germ[i]->setRotation(kGerms[i].rotation);
        blueCreatureAnimate1(germ[i]);
    }

    // Patient 2 has a blanket of its own picture.
    blanket = newSprite(patientNumber == 1 ? "character1-blanket.png" : "character3-blanket.png",
                        "blanket");
    Utils::makeMultiResolution(blanket);
    addChild(blanket);

    // Though made after the blanket, the mark is a child of the patient and so draws with it,
    // beneath the blanket.
    iceFever = childSprite(patient, "ice-fever.png", "iceFever", of(patient, 0.49f, 0.84f));
    iceFever->setScale(iceFever->scale() / 1.5f);
}

void TreatmentScene::buildButtons() {
    dropperMenuItem = newItem(
        "dropper_1.png", "dropper_2.png", [this] { DroperClick(); }, "dropperMenuItem");
    basicButton = newItem(
        "basic_button.png", "basic_button.png", [this] { BtnBasicClick(); }, "basicButton");
    advanceButton = newItem(
        "advance_button.png", "advance_button.png", [this] { btnAdvanceClick(); }, "advanceButton");
    nextPatientButton = newItem(
        "next_patient_button.png", "next_patient_button_hover.png", [this] { btnNextClick(); },
        "nextPatientButton");
    nextPatientButton->setVisible(false);
    checklistButton = newItem(
        "checklist_button.png", "checklist_button_hover.png", [this] { btnCheckListClick(); },
        "checklistButton");
    Utils::makeMultiResolution(dropperMenuItem);
    Utils::makeMultiResolution(checklistButton);
    Utils::makeMultiResolution(nextPatientButton);
    Utils::makeMultiResolution(basicButton);
    Utils::makeMultiResolution(advanceButton);

    mainMenu = engine::Menu::create(
        {basicButton, nextPatientButton, checklistButton, dropperMenuItem, advanceButton});
    mainMenu->setName("mainMenu");
    addChild(mainMenu);
    // With the menu at the origin, the points placeRoom gives its buttons are scene points as
    // well.
    mainMenu->setPosition(0, 0);
    dropperMenuItem->setVisible(false);
}

// Makes both trays with their buttons still unplaced; placeRoom lines them up. The foam dirt comes
// last, so it lies over the patient's earlier children, such as the cuts and germs.
void TreatmentScene::buildTrays() {
    basicTray = engine::Layer::create();
    basicTray->setName("basicTray");
    advanceTray = engine::Layer::create();
    advanceTray->setName("advanceTray");

    const auto tool = [](engine::Layer* tray, const std::string& file, const char* name) {
        engine::Sprite* button = newSprite(file, name);
        Utils::makeMultiResolution(button);
        tray->addChild(button);
        return button;
    };
    // The names match those in the tasks' tool specs, "injectionButton" and "syrupButton" for
    // example, so a rename has to cover both places.
    injectionButton = tool(advanceTray, "injection_button.png", "injectionButton");
    stethoscopeButton = tool(advanceTray, "stethoscope_button.png", "stethoscopeButton");
    iceButton = tool(advanceTray, "ice_button.png", "iceButton");
    bandageButton = tool(advanceTray, scenario.bandageButtonImage, "bandageButton");
    syrupButton = tool(advanceTray, "syrup_button.png", "syrupButton");

    foamButton = tool(basicTray, scenario.foamButtonImage, "foamButton");
    dropperButton = tool(basicTray, scenario.dropperButtonImage, "dropperButton");
    brushButton = tool(basicTray, "brush_button.png", "brushButton");
    tweezerButton = tool(basicTray, "twizzer_button.png", "tweezerButton");
    nailCleanerButton = tool(basicTray, "nailcleaner_button.png", "nailCleanerButton");

    addChild(basicTray);
    addChild(advanceTray);

    // Spots 1 and 2 share a point; spot 1 lies under spot 2, turned and smaller.
    foamDirt[0] = childSprite(patient, "dirt-foam-1.png", "foamDirt1", of(patient, 0.48f, 0.8f));
    foamDirt[0]->setRotation(50);
    foamDirt[0]->setScale(foamDirt[0]->scale() * 0.7f);
    foamDirt[1] = childSprite(patient, "dirt-foam-2.png", "foamDirt2", of(patient, 0.48f, 0.8f));
    foamDirt[2] = childSprite(patient, "dirt-foam-2.png", "foamDirt3", of(patient, 0.33f, 0.7f));
    foamDirt[3] = childSprite(patient, "dirt-foam-1.png", "foamDirt4", of(patient, 0.5f, 0.7f));
}

// Each place builds on an earlier one: the bed on the window, the patient and the closed eyes on
// the bed, the blanket on the patient. Bounding boxes give scaled sizes, so the sprites must have
// been scaled before they are measured here.
void TreatmentScene::placeRoom() {
    const float W = winSize.width;
    const float H = winSize.height;
    background->setPosition(0.5f * W, 0.5f * H);

    const engine::Size bedBox = bed->boundingBox().size;
    bed->setPosition(0.45f * bedBox.width, 0.4f * H);
    const engine::Vec2 bedAt = bed->position();
    // With a bed box of 800 x 400 and the bed at x = 360, the patient stands at x = 360 + 112 =
    // 472, 20 above the bed's point.
    patient->setPosition(bedAt.x + 0.14f * bedBox.width, bedAt.y + 0.05f * bedBox.height);

    eyesClosed = newSprite(patientImage("character-%d-eyesclosed.png"), "eyesClosed");
    Utils::makeMultiResolution(eyesClosed);
    addChild(eyesClosed);
    // The same x as the patient but slightly lower, 0.035 of the bed's height instead of 0.05.
    // This sprite belongs to the scene and not to the patient, so moving or scaling the patient
    // leaves it behind.
    eyesClosed->setPosition(bedAt.x + 0.14f * bedBox.width, bedAt.y + 0.035f * bedBox.height);
    eyesClosed->setVisible(false);

    // Measured before buildMonitorAndChart shrinks the patient to 0.95. A height of 1000 puts the
    // blanket 450 below the patient's point; measured afterwards it would be 427.5.
    const float patientHeight = patient->boundingBox().size.height;
    blanket->setPosition(patient->position().x, patient->position().y - 0.45f * patientHeight);

    basicButton->setPosition(Utils::designPoint(kFrontButton.x, kFrontButton.y));
    advanceButton->setPosition(Utils::designPoint(kBackButton.x, kBackButton.y));

    engine::Sprite* const basicColumn[5] = {foamButton, dropperButton, brushButton, tweezerButton,
                                            nailCleanerButton};
    engine::Sprite* const advanceColumn[5] = {injectionButton, stethoscopeButton, iceButton,
                                              bandageButton, syrupButton};
    // Both trays put slot n at the same point, so their buttons would overlap if both trays were
    // on screen; the advance tray is moved away below.
    for (int slot = 0; slot < 5; ++slot) {
        const engine::Vec2 at = Utils::designPoint(kToolColumnX, kToolSlotY[slot]);
        basicColumn[slot]->setPosition(at);
        advanceColumn[slot]->setPosition(at);
    }

    checklistButton->setPosition(Utils::designPoint(652.8f, 327.68f));
    nextPatientButton->setPosition(Utils::designPoint(652.8f, 184.32f));

    // Stands in for a tool button while its tool is in use; waits off-screen.
    emptySlot = newSprite("empty_button.png", "emptySlot");
    Utils::makeMultiResolution(emptySlot);
    addChild(emptySlot);
    emptySlot->setPosition(-0.5f * W, 0.5f * H);

    // The homes must be read before the advance tray is moved off-screen, or its off-screen place
    // would be recorded as its home.
    advanceTrayHome = advanceTray->position();
    basicTrayHome = basicTray->position();
    advanceTray->setPosition(-0.5f * W, advanceTray->position().y);
}

// Besides the monitor and the chart, this makes the germs' dish, records resting scales, resets
// the counters and starts the room's timers.
void TreatmentScene::buildMonitorAndChart() {
    const float W = winSize.width;
    const float H = winSize.height;

    // The heart monitor waits off-screen right until the stethoscope calls it.
    stethoscopeMachine = newSprite("stethoscope_machine.png", "stethoscopeMachine");
    Utils::makeMultiResolution(stethoscopeMachine);
    addChild(stethoscopeMachine);
    stethoscopeMachine->setPosition(Utils::designPoint(1320.96f, 204.8f));

    heart = newSprite("heart.png", "heart");
    Utils::makeMultiResolution(heart);
    // Half size on the monitor, whatever the window: the monitor is scaled already.
    heart->setScale(0.5f);
    stethoscopeMachine->addChild(heart);
    heart->setPosition(of(stethoscopeMachine, 0.48f, 0.63f));

    heartScale = heart->scale();
    basicButtonScale = basicButton->scale();
    // Recorded before the button is reduced, so it holds the full size: at a scale of 0.8 this
    // keeps 0.8 while the button shows at 0.6.
    advanceButtonScale = advanceButton->scale();
    advanceButton->setScale(advanceButton->scale() * 0.75f);
    // Matches placeRoom, which moved only the advance tray away.
    basicTrayShown = true;
    // 255 is full opacity; the fever mark's counter doubles as its opacity.
    dirtLeft = {255, 255, 255, 255};
    iceFeverLeft = 255;

    // The patient's children shrink with it; the blanket and closed eyes, already placed, keep
    // their size.
    patient->setScale(patient->scale() * 0.95f);

    diagnosisChart = newSprite(scenario.chartImage, "diagnosisChart");
    Utils::makeMultiResolution(diagnosisChart);
    // A z-order of 100 draws the chart over the room, whose parts use the default.
    addChild(diagnosisChart, 100);
    // The centre waits half a window beyond the right edge: at W = 768, x = 1152.
    diagnosisChart->setPosition(1.5f * W, 0.5f * H);
    continueButton = newItem(
        "continue_button.png", "continue_button.png", [this] { btnContinueClick(); },
        "continueButton");
    Utils::makeMultiResolution(continueButton);
    engine::Menu* chartMenu = engine::Menu::create({continueButton});
    chartMenu->setPosition(0, 0);
    // The menu hangs on the chart, so the continue button travels with it.
    diagnosisChart->addChild(chartMenu);
    // Just below the chart's lower edge.
    continueButton->setPosition(of(diagnosisChart, 0.5f, -0.01f));

    // Both delays count from the building of the room, so the second call comes 3.5 after the
    // first.
    scheduleOnce("ChartAnimation", 1.5, [this] { ChartAnimation(); });
    scheduleOnce("changeEyebrowAndSmileToLaugh", 5.0, [this] { changeEyebrowAndSmileToLaugh(); });

    // The germs' dish waits off-screen right.
    tweezerTray = newSprite("tweezer_tray.png", "tweezerTray");
    Utils::makeMultiResolution(tweezerTray);
    addChild(tweezerTray);
    trayTarget = newSprite("black_container.png", "trayTarget");
    tweezerTray->addChild(trayTarget);
    trayTarget->setScale(trayTarget->scale() * 0.6f);
    trayTarget->setVisible(false);
    tweezerTray->setPosition(1.7f * W, 0.2f * H);
    // This has to come before the tray's germ is placed below, which copies this position. Both
    // are children of the dish, so the point needs no conversion.
    trayTarget->setPosition(of(tweezerTray, 0.5f, 0.5f));

    startBlanketBreathing();
    scheduleEvery("CloseEyeAnimation", 3.5, [this] { CloseEyeAnimation(); });

    trayGerm = newSprite("Blue-Creature-2.png", "trayGerm");
    tweezerTray->addChild(trayGerm, 0, 98);
    trayGerm->setPosition(trayTarget->position());
    trayGerm->setVisible(false);
}

}  // namespace game
