// CreateScreen: the room, built part by part in the order it is drawn (equal z-orders draw in
// order of arrival). The tasks' parts (the patient's marks, the props beside the bed) go between
// the room's own at the places they give.

#include "game/treatment/TreatmentScene.h"

namespace game {

void TreatmentScene::CreateScreen() {
    for (const auto& t : tasks_)
        t->build();
    build_.add(RoomBuild::kBedPlace, [this] { patient_.buildBedAndPatient(); });
    build_.add(RoomBuild::kMouthPlace, [this] { patient_.buildMouth(); });
    build_.add(RoomBuild::kBlanketPlace, [this] { patient_.buildBlanket(); });
    build_.add(RoomBuild::kButtonsPlace, [this] { buildButtons(); });
    build_.add(RoomBuild::kPlacingPlace, [this] { placeRoom(); });
    build_.add(RoomBuild::kChartPlace, [this] { settleRoom(); });
    build_.add(RoomBuild::kIdlePlace, [this] { patient_.startIdleLife(); });
    build_.run();
}

void TreatmentScene::buildButtons() {
    // The tasks' own items come first and go between the checklist button and the Advance
    // button.
    std::vector<engine::MenuItem*> taskItems;
    for (const auto& t : tasks_)
        if (engine::MenuItem* item = t->makeMenuItem()) taskItems.push_back(item);
    overlays_.makeButtons([this] { btnNextClick(); });
    trays_.makeSwitchButtons();

    std::vector<engine::MenuItem*> items{trays_.basicButton(), overlays_.nextPatientButton(),
                                         overlays_.checklistButton()};
    items.insert(items.end(), taskItems.begin(), taskItems.end());
    items.push_back(trays_.advanceButton());
    fields_.put(mainMenu_, engine::Menu::create(items));
    addChild(mainMenu_);
    mainMenu_->setPosition(0, 0);

    trays_.buildTrays();
}

void TreatmentScene::placeRoom() {
    patient_.place(winSize_);
    trays_.place();
    overlays_.placeButtons();
}

void TreatmentScene::settleRoom() {
    trays_.settle();
    patient_.settle();
    overlays_.buildChart(scenario_);
    scheduleOnce("changeEyebrowAndSmileToLaugh", 5.0,
                 [this] { patient_.changeEyebrowAndSmileToLaugh(); });
}

}  // namespace game
