/*
 * Puts a treatment room together and passes its touches to the hand. The constructor joins the
 * parts and the ten tasks through one shared seam and declares their fields; no node is built yet.
 * init must follow: it keeps the router for the ways out, settles the patient and the window size,
 * and only then builds the screen.
 */
#include "game/treatment/TreatmentScene.h"

#include "engine/scene/ServiceAccess.h"
#include "game/scenes/Settings.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Keys.h"
#include "game/treatment/DressingTask.h"
#include "game/treatment/EyeDropsTask.h"
#include "game/treatment/IceTask.h"
#include "game/treatment/InjectionTask.h"
#include "game/treatment/MedicineTask.h"
#include "game/treatment/NailsTask.h"
#include "game/treatment/StethoscopeTask.h"
#include "game/treatment/TeethTask.h"
#include "game/treatment/TweezersTask.h"
#include "game/treatment/WashTask.h"

namespace game {

// Members are constructed in the order the class declares them, so tasks_ already exists, still
// empty, when the parts take their references to it. winSize_ gets its real value only in init.
TreatmentScene::TreatmentScene(const Scenario& s)
    : ScreenLayer(s.className),
      scenario_(s),
      patient_(*this, fields_),
      trays_(*this, fields_, winSize_, tasks_),
      hand_(*this, fields_, tasks_, patient_, trays_),
      overlays_(*this, fields_, winSize_, tasks_, trays_, hand_),
      seam_{*this, scenario_, winSize_, fields_, build_, patient_, trays_, overlays_, hand_} {
    // The order is the numbering: task(k) reads index k - 1, so the tweezers, pushed fourth, are
    // task 4.
    tasks_.push_back(std::make_unique<WashTask>(seam_));
    tasks_.push_back(std::make_unique<EyeDropsTask>(seam_));
    tasks_.push_back(std::make_unique<TeethTask>(seam_));
    tasks_.push_back(std::make_unique<TweezersTask>(seam_));
    tasks_.push_back(std::make_unique<NailsTask>(seam_));
    tasks_.push_back(std::make_unique<InjectionTask>(seam_));
    tasks_.push_back(std::make_unique<StethoscopeTask>(seam_));
    tasks_.push_back(std::make_unique<IceTask>(seam_));
    tasks_.push_back(std::make_unique<DressingTask>(seam_));
    tasks_.push_back(std::make_unique<MedicineTask>(seam_));
    // Last, because it also walks the tasks just added.
    declareFields();
}

TreatmentScene::~TreatmentScene() = default;

void TreatmentScene::declareFields() {
    // In a group several owners share, the room's fields come first, then its parts' in this
    // order, then the tasks'.
    fields_.at(Line::Room, kScenarioOrder, {value("scenario", scenario_.number)});
    fields_.at(Line::Room, kWindowOrder, {value("winSize", winSize_)});
    fields_.at(Line::Controls, kMainMenuOrder, {node("mainMenu", mainMenu_)});
    fields_.at(Line::Touch, {computed("touchEnabled", [this] { return isTouchEnabled(); })});
    patient_.declareFields();
    trays_.declareFields();
    overlays_.declareFields();
    hand_.declareFields();
    for (const auto& t : tasks_)
        t->declareFields(fields_);
}

bool TreatmentScene::init(const ScreenRouter& router) {
    if (!Layer::init()) return false;
    router_ = &router;
    bridge::sendScreen(msg::kStartFlurry, scenario_.screenName);
    patient_.choose(engine::defaults().getInt(keys::kCharacterSelect));
    // Set before CreateScreen, since build steps such as the tweezers' dish work out their
    // positions from it.
    winSize_ = engine::windowSize();

    // Touches stay off until the diagnosis chart's continue button.
    setBackKeyEnabled(true);
    CreateScreen();
    if (Settings* settings = Settings::create(router)) addChild(settings);
    return true;
}

// Any number may be asked about: 0 or 11 gives false here, where task(k) would throw.
bool TreatmentScene::taskFinished(int k) const {
    return k >= 1 && k <= static_cast<int>(tasks_.size()) && task(k).finished();
}

void TreatmentScene::onTouch(const engine::Touch& touch) {
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            hand_.touchBegan(touch);
            break;
        case engine::TouchPhase::Moved:
            hand_.touchMoved(touch);
            break;
        // A tool whose finger the system took away is let go where it was last seen, as if
        // lifted there.
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            hand_.touchEnded(touch);
            break;
    }
}

}  // namespace game
