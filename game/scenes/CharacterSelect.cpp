/*
 * Builds the screen where the player picks a patient, and moves on from there to a treatment
 * scenario. init stores the router and window size before CreateScreen lays everything out,
 * because the layout and the later moves are fractions of that size. A tap on a patient button
 * goes through char1Selection or char2Selection into bringIn, which stores the choice under
 * kCharacterSelect, locks the buttons briefly and slides the two patients. visiblePlayButton then
 * shows the play item, and playClicked reads the stored choice back and replaces the scene. The
 * patient1Entry and patient2Entry flags decide whether a tap moves anyone.
 */
#include "game/scenes/CharacterSelect.h"

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Stage.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Keys.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr engine::Vec2 kStage{0.35f, 0.3f};    // where a chosen patient stands
constexpr engine::Vec2 kOffLeft{-1.2f, 0.3f};  // where a patient waits at first
constexpr engine::Vec2 kOutLeft{-0.4f, 0.3f};  // where a patient leaves to
}  // namespace

// What differs between the two patient buttons.
struct CharacterSelect::Entry {
    double touchLock;     // the patient-button menu takes no taps for this long
    double playDelay;     // the play item shows again after this long
    double moveDuration;  // both patients move this long
    // Pointers to members let bringIn serve both buttons with the roles swapped: own is the tapped
    // patient's flag, cleared on entry, and other is the leaving patient's flag, set so that
    // patient can be called back.
    bool CharacterSelect::*own;
    bool CharacterSelect::*other;
    engine::MenuItem* CharacterSelect::*coming;
    engine::MenuItem* CharacterSelect::*going;
};

// The computed field tests patientButtonMenu first because the pointer stays null until
// CreateScreen has run.
CharacterSelect::CharacterSelect() : ScreenLayer("CharacterSelect") {
    fields_.declare(
        {value("winSize", winSize), node("background", background),
         node("patient1Item", patient1Item), node("patient2Item", patient2Item),
         node("table", table), node("playItem", playItem), node("patient1Button", patient1Button),
         node("patient2Button", patient2Button), node("patientButtonMenu", patientButtonMenu),
         computed("patientButtonsEnabled",
                  [this] { return patientButtonMenu && patientButtonMenu->isEnabled(); }),
         value("patient1Entry", patient1Entry), value("patient2Entry", patient2Entry)});
}

bool CharacterSelect::init(const ScreenRouter& router) {
    if (!Layer::init()) return false;
    // Only the address is kept, so the router must outlive this layer: playClicked and
    // backKeyPressed both build their next scene through it.
    router_ = &router;
    bridge::sendScreen(msg::kStartFlurry, screen::kCharacterSelect);
    setBackKeyEnabled(true);
    winSize = engine::windowSize();
    CreateScreen();
    // The layer handles no touches itself; its menus take the taps.
    setTouchEnabled(true);
    scheduleOnce("callAd", 2.5, [this] { callAd(); });
    return true;
}

void CharacterSelect::CreateScreen() {
    const float W = winSize.width;
    const float H = winSize.height;
    const auto at = [&](engine::Vec2 f) { return engine::Vec2(f.x * W, f.y * H); };

    fields_.put(background, newSprite("selection_bg.png"));
    background->setPosition(0.5f * W, 0.5f * H);
    Utils::makeFullSize(background);
    addChild(background);

    // The patients are menu items with no callback, so a tap on them does nothing; being items
    // lets playClicked change their picture through changeMenuItemSpriteImage.
    fields_.put(patient1Item, newItem("char1-Selection.png", "char1-Selection.png", nullptr));
    patient1Item->setTag(1);
    Utils::makeMultiResolution(patient1Item);
    fields_.put(patient2Item, newItem("char2-Selection.png", "char2-Selection.png", nullptr));
    patient2Item->setTag(2);
    patient2Item->setPosition(at(kOffLeft));
    Utils::makeMultiResolution(patient2Item);
    engine::Menu* patientMenu = engine::Menu::create({patient1Item, patient2Item});
    patientMenu->setPosition(0, 0);
    addChild(patientMenu, 8);

    // In front of the patients.
    fields_.put(table, newSprite("table.png"));
    table->setPosition(0.5f * W, 0.1f * H);
    Utils::makeMultiResolution(table);
    addChild(table, 50);

    fields_.put(playItem, newItem("forward.png", "forward_hover.png", [this] { playClicked(); }));
    playItem->setPosition(0.34f * W, 0.25f * H);
    Utils::makeMultiResolution(playItem);
    // Hidden until visiblePlayButton runs, so play can't be tapped before a patient is chosen on
    // this screen.
    playItem->setVisible(false);
    engine::Menu* playMenu = engine::Menu::create({playItem});
    playMenu->setPosition(0, 0);
    addChild(playMenu, 12);

    fields_.put(patient1Button,
                newItemWithSender("char_1_button.png", "char_1_button.png",
                                  [this](engine::MenuItem* sender) { char1Selection(sender); }));
    patient1Button->setTag(1);
    patient1Button->setPosition(0.8f * W, 0.7f * H);
    Utils::makeMultiResolution(patient1Button);
    fields_.put(patient2Button,
                newItemWithSender("char_2_button.png", "char_2_button.png",
                                  [this](engine::MenuItem* sender) { char2Selection(sender); }));
    patient2Button->setTag(2);
    patient2Button->setPosition(0.8f * W, 0.4f * H);
    Utils::makeMultiResolution(patient2Button);
    fields_.put(patientButtonMenu, engine::Menu::create({patient1Button, patient2Button}));
    patientButtonMenu->setPosition(0, 0);
    addChild(patientButtonMenu, 20);

    engine::UserDefaults& store = engine::defaults();
    // HelloWorld::init sets this flag and it is cleared here at once. A later build of this screen
    // that did not pass through the main menu therefore starts with both patients off the left
    // side and no play item.
    if (store.getBool(keys::kFirstTime)) {
        // Opened from the main menu: patient 1 is already chosen.
        store.setBool(keys::kFirstTime, false);
        patient1Item->setPosition(at(kStage));
        scheduleOnce("visiblePlayButton", 0.6, [this] { visiblePlayButton(); });
        store.setInt(keys::kCharacterSelect, 1);
    } else {
        patient1Item->setPosition(at(kOffLeft));
    }
    // Both start true even when patient 1 already stands on the stage, so the first tap on either
    // button takes the full path through bringIn.
    patient1Entry = true;
    patient2Entry = true;
}

void CharacterSelect::bringIn(engine::MenuItem* sender, const Entry& entry) {
    // This click sounds whatever the sound switch says.
    helping::playDirect("btntap.mp3");
    // Stored before the entry check, so a repeated tap still writes the choice. A null sender
    // stores 0, which playClicked treats as patient 2.
    engine::defaults().setInt(keys::kCharacterSelect, sender ? sender->tag() : 0);
    // The lock lasts as long as the move (0.5 s for patient 1, 0.4 s for patient 2), so no second
    // choice starts while the patients are still sliding.
    patientButtonMenu->setEnabled(false);
    scheduleOnce("setTouch", entry.touchLock, [this] { setTouch(); });
    // A false flag means this patient was the last one brought in: the tap sounds and locks the
    // buttons, but nobody moves and the play item stays as it is.
    if (!(this->*entry.own)) return;
    if (playItem->visible()) playItem->setVisible(false);
    // The delay is 0.1 s longer than the move, 0.6 against 0.5 or 0.5 against 0.4, so play returns
    // once the patient has arrived.
    scheduleOnce("visiblePlayButton", entry.playDelay, [this] { visiblePlayButton(); });
    this->*entry.own = false;
    this->*entry.other = true;
    // On a window 1000 wide, the coming patient ends at x = 350 and the going one at x = -400.
    const float W = winSize.width;
    const float H = winSize.height;
    (this->*entry.coming)->run(act::moveTo(entry.moveDuration, {kStage.x * W, kStage.y * H}));
    (this->*entry.going)->run(act::moveTo(entry.moveDuration, {kOutLeft.x * W, kOutLeft.y * H}));
}

void CharacterSelect::char1Selection(engine::MenuItem* sender) {
    // The table holds member pointers and no object, so one static copy fits every instance of the
    // screen.
    static const Entry kPatient1{0.5,
                                 0.6,
                                 0.5,
                                 &CharacterSelect::patient1Entry,
                                 &CharacterSelect::patient2Entry,
                                 &CharacterSelect::patient1Item,
                                 &CharacterSelect::patient2Item};
    bringIn(sender, kPatient1);
}

void CharacterSelect::char2Selection(engine::MenuItem* sender) {
    static const Entry kPatient2{0.4,
                                 0.5,
                                 0.4,
                                 &CharacterSelect::patient2Entry,
                                 &CharacterSelect::patient1Entry,
                                 &CharacterSelect::patient2Item,
                                 &CharacterSelect::patient1Item};
    bringIn(sender, kPatient2);
}

void CharacterSelect::playClicked() {
    engine::UserDefaults& store = engine::defaults();
    // Any value but 1 means patient 2.
    if (store.getInt(keys::kCharacterSelect) == 1) {
        store.setInt(keys::kCharacterSelect, 1);
        helping::changeMenuItemSpriteImage(patient1Item, "char1-smile.png");
    } else {
        // Writes the choice back as 2, so a stored 0 or other stray value leaves here normalised.
        store.setInt(keys::kCharacterSelect, 2);
        helping::changeMenuItemSpriteImage(patient2Item, "char2-smile.png");
    }
    const int r = helping::randomInt(1, 4);
    engine::log("Rand : %d", r);
    // Closes the kStartFlurry message that init sent for this screen; backKeyPressed does the same
    // on the other way out.
    bridge::sendScreen(msg::kFinishFlurry, screen::kCharacterSelect);
    stage()->replaceScene(router_->build(scenarioScreen(r)), {1.0, {0, 0, 0}});
}

void CharacterSelect::visiblePlayButton() {
    playItem->setVisible(true);
    // On a first opening the item shows at 0.6 s and wobbles at about 1.6 s.
    scheduleOnce("playAnim", 1.0, [this] { playAnim(); });
}

void CharacterSelect::playAnim() {
    helping::createJellyAnimationOnce(playItem);
}

void CharacterSelect::setTouch() {
    patientButtonMenu->setEnabled(true);
}

void CharacterSelect::callAd() {
    bridge::sendNone(msg::kCallAdmobInterstitial);
}

void CharacterSelect::backKeyPressed() {
    bridge::sendScreen(msg::kFinishFlurry, screen::kCharacterSelect);
    stage()->replaceScene(router_->build(ScreenName::MainMenu), {1.0, {0, 0, 0}});
}

}  // namespace game
