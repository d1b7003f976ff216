/*
 * Sets up the treatment room and links it to its ten tasks. The constructor makes the tasks and
 * declares the fields; init then settles the patient and the window size, makes the first task due
 * and builds the screen. Tasks reach the scene through Seam, which forwards to the scene's own
 * members, while the scene finds a task's flags and tray through activeFlag, armedFlag and trayOf.
 */
#include "game/treatment/TreatmentScene.h"

#include "engine/base/Log.h"
#include "engine/scene/ServiceAccess.h"
#include "game/scenes/Settings.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Keys.h"
#include "game/support/Nodes.h"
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

// The room as its tasks see it.
class TreatmentScene::Seam final : public RoomSeam {
  public:
    // Just keeps the reference, so it can be made while the scene itself is still under
    // construction.
    explicit Seam(TreatmentScene& room) : r(room) {}

    // The getters read the scene's members at each call, so a task sees the current state, such as
    // the newest tool after a pick-up, and must expect null for what is not built yet.
    engine::Layer& layer() override { return r; }
    const Scenario& scenario() const override { return r.scenario; }
    int32_t patientNumber() const override { return r.patientNumber; }
    engine::Size winSize() const override { return r.winSize; }
    Fields& fields() override { return r.fields_; }
    // The part is handed on to addPart, which stores it with its place and does not run it.
    void atBuild(int place, std::function<void()> part) override {
        r.addPart(place, std::move(part));
    }

    engine::Sprite* patient() const override { return r.patient; }
    engine::Sprite* blanket() const override { return r.blanket; }
    engine::Sprite* mouth() const override { return r.mouthCollider; }
    void changeEyebrowAndSmileToScared() override { r.changeEyebrowAndSmileToScared(); }
    std::string patientImage(const char* pattern) const override { return r.patientImage(pattern); }

    engine::Sprite* tool() const override { return r.currentTool; }
    bool toolInUse() const override { return r.toolInUse; }
    // While this is true, touchesBegan still reacts to a due button but makes no new tool. A task
    // that sets it has to clear it again, or no further tool can be picked up.
    void setToolInUse(bool inUse) override { r.toolInUse = inUse; }
    // Undoes what touchesBegan did to the tray at pick-up, where the button was hidden and the
    // empty slot shown in its place. The tool sprite itself is left as it is.
    void putBack(const Task& task) override {
        task.button->setVisible(true);
        r.emptySlot->setVisible(false);
    }

    engine::Sprite* hintArrow(engine::Node* parent, engine::Vec2 at) override {
        return r.hintArrow(parent, at);
    }
    void FireWorks(engine::Vec2 point) override { r.FireWorks(point); }
    void createProgressBar() override { r.createProgressBar(); }
    void progress() override { r.progress(); }
    void finishProgressBar() override { r.finishProgressBar(); }
    Zoom openZoom(const std::string& picture) override { return r.openZoom(picture); }
    void sendZoomAway(engine::Sprite* screen) override { r.sendZoomAway(screen); }
    void showNextPatient() override { r.showNextPatient(); }

    // Handing over goes by the task's number, completing by its button and tray. A finishing task
    // calls both, as TeethTask does: handOver first, then complete by way of MoveBackTeethScreen.
    void handOver(const Task& task) override { r.handOverTask(task.number()); }
    void complete(const Task& task) override { r.completeTask(task.button, r.trayOf(task)); }

  private:
    TreatmentScene& r;
};

// seam_ is made in the initializer list because every task below takes a reference to it.
TreatmentScene::TreatmentScene(const Scenario& s)
    : ScreenLayer(s.className), scenario(s), seam_(std::make_unique<Seam>(*this)) {
    RoomSeam& room = *seam_;
    // The order counts: touchesBegan, touchesEnded and declareFields walk tasks_ from front to
    // back, so an earlier task's button is tried first.
    tasks_.push_back(std::make_unique<WashTask>(room));
    tasks_.push_back(std::make_unique<EyeDropsTask>(room));
    tasks_.push_back(std::make_unique<TeethTask>(room));
    tasks_.push_back(std::make_unique<TweezersTask>(room));
    tasks_.push_back(std::make_unique<NailsTask>(room));
    tasks_.push_back(std::make_unique<InjectionTask>(room));
    tasks_.push_back(std::make_unique<StethoscopeTask>(room));
    tasks_.push_back(std::make_unique<IceTask>(room));
    tasks_.push_back(std::make_unique<DressingTask>(room));
    tasks_.push_back(std::make_unique<MedicineTask>(room));
    // Comes last because it also walks tasks_, which must be full by then.
    declareFields();
}

// Defined here because Seam is a complete type only in this file, and a unique_ptr can delete its
// object only where the type is complete.
TreatmentScene::~TreatmentScene() = default;

void TreatmentScene::declareFields() {
    Fields& f = fields_;
    f.at(Line::Room, {value("scenario", scenario.number), value("patientNumber", patientNumber),
                      value("winSize", winSize), node("background", background), node("bed", bed),
                      node("patient", patient)});
    // These are worked out by a call instead of being tied to one member. Without an eyesClosed
    // sprite, eyesClosedVisible is false.
    f.at(Line::Room, {computed("patientImage", [this] { return patientPicture(); }),
                      node("eyesClosed", eyesClosed), computed("eyesClosedVisible", [this] {
                          return eyesClosed && eyesClosed->visible();
                      })});
    f.at(Line::Props, kMouthPlace, {node("mouthCollider", mouthCollider)});
    f.at(Line::Props, kBlanketPlace, {node("blanket", blanket)});
    // The main menu's items, then the tasks' own items, the trays, the tasks' tool buttons.
    f.at(Line::Controls, 1,
         {node("mainMenu", mainMenu), node("basicButton", basicButton),
          node("advanceButton", advanceButton), node("checklistButton", checklistButton),
          node("nextPatientButton", nextPatientButton)});
    f.at(Line::Controls, 3, {node("basicTray", basicTray), node("advanceTray", advanceTray)});
    f.at(Line::Controls, 5,
         {node("emptySlot", emptySlot), value("basicTrayHome", basicTrayHome),
          value("advanceTrayHome", advanceTrayHome), value("basicButtonScale", basicButtonScale),
          value("advanceButtonScale", advanceButtonScale)});
    f.at(Line::Overlays,
         {node("diagnosisChart", diagnosisChart), node("continueButton", continueButton),
          node("progressBorder", progressBorder), node("progressBar", progressBar),
          node("checklistOverlay", checklistOverlay), node("checklistChart", checklistChart),
          nodes("taskTick", taskTick), value("checklistOpen", checklistOpen)});
    f.at(Line::Flow,
         {value("buttonsMoving", buttonsMoving), value("advanceTrayShown", advanceTrayShown),
          value("basicTrayShown", basicTrayShown), value("basicTaskActive", basicTaskActive),
          value("basicToolArmed", basicToolArmed), value("advanceTaskActive", advanceTaskActive),
          value("advanceToolArmed", advanceToolArmed), shows("currentTool", currentTool),
          value("toolInUse", toolInUse), value("dragFaceShown", dragFaceShown)});
    // The touch state belongs to the layer and is asked for through isTouchEnabled.
    f.at(Line::Touch, {computed("touchEnabled", [this] { return isTouchEnabled(); })});
    for (const auto& t : tasks_)
        t->declareFields(f);
}

// Before the patient sprite exists this gives a default Json, so it can be asked at any time.
engine::Json TreatmentScene::patientPicture() const {
    return patient ? engine::Json(patient->imageName()) : engine::Json();
}

bool TreatmentScene::init() {
    if (!Layer::init()) return false;
    bridge::sendScreen(msg::kStartFlurry, scenario.screenName);
    // touchesBegan wants a task both active and armed, so at first just the first basic task
    // answers. The advance flags get their first task in btnAdvanceClick.
    basicTaskActive = {true, false, false, false, false};
    basicToolArmed = {true, false, false, false, false};

    patientNumber = engine::defaults().getInt(keys::kCharacterSelect);
    if (patientNumber != 1 && patientNumber != 2) {
        // Launch and the patient selection always store 1 or 2; anything else is a damaged
        // store. Patient 2 is what the patient selection makes of such a value too.
        engine::log("characerSelect holds %d; patient 2 is shown", static_cast<int>(patientNumber));
        patientNumber = 2;
    }
    // Patient number and window size are settled before CreateScreen, since picture names and
    // positions are computed from them.
    winSize = engine::windowSize();

    // Touches stay off until the diagnosis chart's continue button.
    setBackKeyEnabled(true);
    CreateScreen();
    // The room also works without the settings: if they can't be made, init still succeeds.
    if (Settings* settings = Settings::create()) addChild(settings);
    return true;
}

std::string TreatmentScene::patientImage(const char* pattern) const {
    return withNumber(pattern, patientNumber);
}

// Returns a reference into the tray's five flags, so a caller can change the flag as well as read
// it. An advanced task with slot 1, for example, gets advanceTaskActive[1]. The slot must be 0 to
// 4.
bool& TreatmentScene::activeFlag(const Task& t) {
    return (t.advanced() ? advanceTaskActive : basicTaskActive)[t.slot()];
}

// Armed guards against a second pick-up in one touch: touchesBegan clears it for the button that
// was hit, and touchesEnded sets all ten again if there is a tool. Which task is due therefore
// rests on activeFlag alone.
bool& TreatmentScene::armedFlag(const Task& t) {
    return (t.advanced() ? advanceToolArmed : basicToolArmed)[t.slot()];
}

// touchesBegan needs the tray to turn a touch into the space of the task's button, and complete
// passes it on with that button.
engine::Layer* TreatmentScene::trayOf(const Task& t) const {
    return t.advanced() ? advanceTray : basicTray;
}

// Parts are kept in the order of the calls, each with its place number; nothing is built here.
// Whatever a part captures has to stay valid until it runs.
void TreatmentScene::addPart(int place, std::function<void()> make) {
    buildParts_.push_back({place, std::move(make)});
}

}  // namespace game
