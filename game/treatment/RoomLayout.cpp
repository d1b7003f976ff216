// CreateScreen: the room, built part by part in the order it is drawn (equal z-orders draw in
// order of arrival). The tasks' parts (the patient's marks, the props beside the bed) go between
// the room's own at the places they give.

#include <algorithm>

#include "engine/scene/ServiceAccess.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/treatment/Placement.h"
#include "game/treatment/TrayPlaces.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

void TreatmentScene::CreateScreen() {
    for (const auto& t : tasks_)
        t->build();
    addPart(kBedPlace, [this] { buildBedAndPatient(); });
    addPart(kMouthPlace, [this] { buildMouth(); });
    addPart(kBlanketPlace, [this] { buildBlanket(); });
    addPart(kButtonsPlace, [this] { buildButtonsAndTrays(); });
    addPart(kPlacingPlace, [this] { placeRoom(); });
    addPart(kChartPlace, [this] { buildChart(); });
    addPart(kIdlePlace, [this] { startIdleLife(); });
    std::stable_sort(buildParts_.begin(), buildParts_.end(),
                     [](const BuildPart& a, const BuildPart& b) { return a.place < b.place; });
    for (const BuildPart& part : buildParts_)
        part.make();
    buildParts_.clear();
}

void TreatmentScene::buildBedAndPatient() {
    fields_.put(background, newSprite("character1_bg.png"));
    Utils::makeFullSize(background);
    addChild(background);

    fields_.put(bed, newSprite("character1_bed.png"));
    Utils::makeMultiResolution(bed);
    addChild(bed);

    fields_.put(patient, newSprite(patientImage("character-%d-simle.png")));
    Utils::makeMultiResolution(patient);
    addChild(patient);
}

void TreatmentScene::buildMouth() {
    // The mouth's hit area hangs from just below the lips.
    fields_.put(mouthCollider, newSprite("mouth-colider.png"));
    mouthCollider->setAnchor({0.5f, 1.0f});
    mouthCollider->setPosition(fractionOf(patient, 0.5f, 0.69f));
    mouthCollider->setVisible(false);
    patient->addChild(mouthCollider);
}

void TreatmentScene::buildBlanket() {
    // Patient 2 has a blanket of its own picture.
    fields_.put(blanket, newSprite(patientNumber == 1 ? "character1-blanket.png"
                                                      : "character3-blanket.png"));
    Utils::makeMultiResolution(blanket);
    addChild(blanket);
}

void TreatmentScene::buildButtonsAndTrays() {
    // The tasks' own items come first and go between the checklist button and the Advance
    // button.
    std::vector<engine::MenuItem*> taskItems;
    for (const auto& t : tasks_)
        if (engine::MenuItem* item = t->makeMenuItem()) taskItems.push_back(item);
    fields_.put(basicButton,
                newItem("basic_button.png", "basic_button.png", [this] { BtnBasicClick(); }));
    fields_.put(advanceButton,
                newItem("advance_button.png", "advance_button.png", [this] { btnAdvanceClick(); }));
    fields_.put(nextPatientButton,
                newItem("next_patient_button.png", "next_patient_button_hover.png",
                        [this] { btnNextClick(); }));
    nextPatientButton->setVisible(false);
    fields_.put(checklistButton, newItem("checklist_button.png", "checklist_button_hover.png",
                                         [this] { btnCheckListClick(); }));
    Utils::makeMultiResolution(checklistButton);
    Utils::makeMultiResolution(nextPatientButton);
    Utils::makeMultiResolution(basicButton);
    Utils::makeMultiResolution(advanceButton);
    // The tabs overlap each other and the right-hand buttons stand near the edge by fractions
    // of the width: sized by it, they keep the design's overlap and margin on narrow windows.
    for (engine::MenuItem* item : {checklistButton, nextPatientButton, basicButton, advanceButton})
        Utils::fitToWidth(item);

    std::vector<engine::MenuItem*> items{basicButton, nextPatientButton, checklistButton};
    items.insert(items.end(), taskItems.begin(), taskItems.end());
    items.push_back(advanceButton);
    fields_.put(mainMenu, engine::Menu::create(items));
    addChild(mainMenu);
    mainMenu->setPosition(0, 0);

    fields_.put(basicTray, engine::Layer::create());
    fields_.put(advanceTray, engine::Layer::create());
    // The advanced tray is filled first; each tray holds its tasks' buttons top to bottom.
    for (const bool advanced : {true, false}) {
        for (const auto& t : tasks_) {
            if (t->advanced() != advanced) continue;
            fields_.put(t->button, newSprite(t->buttonImage()));
            Utils::makeMultiResolution(t->button);
            trayOf(*t)->addChild(t->button);
        }
    }
    addChild(basicTray);
    addChild(advanceTray);
}

void TreatmentScene::placeRoom() {
    const float W = winSize.width;
    const float H = winSize.height;
    background->setPosition(0.5f * W, 0.5f * H);

    const engine::Size bedBox = bed->boundingBox().size;
    bed->setPosition(0.45f * bedBox.width, 0.4f * H);
    const engine::Vec2 bedAt = bed->position();
    patient->setPosition(bedAt.x + 0.14f * bedBox.width, bedAt.y + 0.05f * bedBox.height);

    fields_.put(eyesClosed, newSprite(patientImage("character-%d-eyesclosed.png")));
    Utils::makeMultiResolution(eyesClosed);
    addChild(eyesClosed);
    eyesClosed->setPosition(bedAt.x + 0.14f * bedBox.width, bedAt.y + 0.035f * bedBox.height);
    eyesClosed->setVisible(false);

    const float patientHeight = patient->boundingBox().size.height;
    blanket->setPosition(patient->position().x, patient->position().y - 0.45f * patientHeight);

    basicButton->setPosition(Utils::designPoint(kFrontButton.x, kFrontButton.y));
    advanceButton->setPosition(Utils::designPoint(kBackButton.x, kBackButton.y));
    for (const auto& t : tasks_)
        t->button->setPosition(Utils::designPoint(kToolColumnX, kToolSlotY[t->slot()]));

    checklistButton->setPosition(Utils::designPoint(652.8f, 327.68f));
    nextPatientButton->setPosition(Utils::designPoint(652.8f, 184.32f));

    // Stands in for a tool button while its tool is in use; waits off-screen.
    fields_.put(emptySlot, newSprite("empty_button.png"));
    Utils::makeMultiResolution(emptySlot);
    addChild(emptySlot);
    emptySlot->setPosition(-0.5f * W, 0.5f * H);

    advanceTrayHome = advanceTray->position();
    basicTrayHome = basicTray->position();
    advanceTray->setPosition(-0.5f * W, advanceTray->position().y);
}

void TreatmentScene::buildChart() {
    const float W = winSize.width;
    const float H = winSize.height;

    basicButtonScale = basicButton->scale();
    advanceButtonScale = advanceButton->scale();
    advanceButton->setScale(advanceButton->scale() * 0.75f);
    basicTrayShown = true;

    patient->setScale(patient->scale() * 0.95f);

    fields_.put(diagnosisChart, newSprite(scenario.chartImage));
    Utils::makeMultiResolution(diagnosisChart);
    // On a phone narrower than 9:16 (9:19.5, 9:20) the adapted chart is wider than the window:
    // it would be cut at both edges and, sent to 1.48 W, still show a strip at the right edge
    // all game. It is fitted to 0.96 of the width there, the share that leaves its exit just
    // past the edge; wider windows keep the scale they had (9:16 gives it 0.93).
    Utils::fitBoardToWidth(diagnosisChart);
    addChild(diagnosisChart, 100);
    diagnosisChart->setPosition(1.5f * W, 0.5f * H);
    fields_.put(continueButton, newItem("continue_button.png", "continue_button.png",
                                        [this] { btnContinueClick(); }));
    // The chart is adapted to the window already: the button keeps the proportion to it that
    // it has at the design size rather than being adapted a second time.
    const float continueScale = Utils::multiResolutionScaleIn(continueButton, Utils::kDesignWindow);
    Utils::makeMultiResolution(continueButton);
    continueButton->setScale(continueScale);
    engine::Menu* chartMenu = engine::Menu::create({continueButton});
    chartMenu->setPosition(0, 0);
    diagnosisChart->addChild(chartMenu);
    // Just below the chart's lower edge.
    continueButton->setPosition(fractionOf(diagnosisChart, 0.5f, -0.01f));

    scheduleOnce("ChartAnimation", 1.5, [this] { ChartAnimation(); });
    scheduleOnce("changeEyebrowAndSmileToLaugh", 5.0, [this] { changeEyebrowAndSmileToLaugh(); });
}

void TreatmentScene::startIdleLife() {
    startBlanketBreathing();
    scheduleEvery("CloseEyeAnimation", 3.5, [this] { CloseEyeAnimation(); });
}

}  // namespace game
