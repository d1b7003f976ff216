#include "game/scenes/HelloWorld.h"

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Stage.h"
#include "game/promo/DetailForCrossPromotion.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Keys.h"
#include "game/support/Nodes.h"
#include "game/support/ParentalGate.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"

namespace game {

namespace act = engine::act;

namespace {
// Between the play button's top and a badge that stands above it: more than the button's
// wobble lifts its corner.
constexpr float kBadgeGap = 0.008f;
}  // namespace

HelloWorld::HelloWorld() : ScreenLayer("HelloWorld") {
    fields_.declare({value("winSize", winSize), node("background", background), node("logo", logo),
                     node("character", character), node("eyesClosed", eyesClosed),
                     node("playItem", playItem), node("moreGamesItem", moreGamesItem),
                     node("rateUsItem", rateUsItem), node("privacyPolicyItem", privacyPolicyItem),
                     value("sirenId", sirenId)});
}

bool HelloWorld::init(const ScreenRouter& router) {
    if (!Layer::init()) return false;
    router_ = &router;
    engine::log("Enter");
    bridge::sendScreen(msg::kStartFlurry, screen::kMainMenu);
    DetailForCrossPromotion::create()->callForInformation(this);
    engine::defaults().setBool(keys::kFirstTime, true);
    setBackKeyEnabled(true);
    winSize = engine::windowSize();
    CreateScreen();

    fields_.put(privacyPolicyItem,
                newItem("privacy_policy_button.png", "privacy_policy_button.png",
                        [this] { askFirst([this] { privacyPolicyClicked(); }); }));
    privacyPolicyItem->setPosition(badgePosition());
    Utils::makeMultiResolution(privacyPolicyItem);
    Utils::fitToWidth(privacyPolicyItem);  // a badge on the play button, sized with it
    // Small phones shrink the row under a finger's size; a grown-up still has to hit the badge.
    // Grown, it would cover the middle of the play button, where a child taps: it stands just
    // above the button instead.
    const float adapted = privacyPolicyItem->scale();
    Utils::growToFinger(privacyPolicyItem);
    if (privacyPolicyItem->scale() > adapted) {
        const float playTop = playItem->boundingBox().maxY();
        const float half = 0.5f * privacyPolicyItem->boundingBox().size.height;
        privacyPolicyItem->setPosition(privacyPolicyItem->position().x,
                                       playTop + kBadgeGap * winSize.height + half);
    }
    engine::Menu* policyMenu = engine::Menu::create({privacyPolicyItem});
    policyMenu->setPosition(0, 0);
    addChild(policyMenu, 100);

    scheduleOnce("CallAdd", 1.5, [this] { CallAdd(); });
    return true;
}

void HelloWorld::CreateScreen() {
    const float W = winSize.width;
    const float H = winSize.height;

    fields_.put(background, newSprite("splash-bg.png"));
    background->setPosition(0.5f * W, 0.5f * H);
    Utils::makeFullSize(background);
    addChild(background);

    fields_.put(character, newSprite("character.png"));
    character->setPosition(0.3f * W, 0.32f * H);
    Utils::makeMultiResolution(character);
    addChild(character);

    fields_.put(eyesClosed, newSprite("character-EyesClose.png"));
    eyesClosed->setPosition(0.3f * W, 0.32f * H);
    Utils::makeMultiResolution(eyesClosed);
    eyesClosed->setVisible(false);
    addChild(eyesClosed);

    // Starts above the top edge; logoAnimation drops it in.
    fields_.put(logo, newSprite("logo.png"));
    logo->setPosition(Utils::designPoint(360.96f, 1873.92f));
    Utils::makeMultiResolution(logo);
    // On phones narrower than 9:16 the adapted logo is wider than the window.
    Utils::fitBoardToWidth(logo);
    addChild(logo);

    fields_.put(moreGamesItem, newItem("moregame_button.png", "moregame_button_hover.png",
                                       [this] { askFirst([this] { moreGamesbtnClick(); }); }));
    moreGamesItem->setPosition(0.47f * W, -0.2f * H);
    Utils::makeMultiResolution(moreGamesItem);
    Utils::fitToWidth(moreGamesItem);  // one row along the bottom edge

    fields_.put(playItem,
                newItem("play_button.png", "play_button.png", [this] { playbtnClick(); }));
    playItem->setPosition(0.75f * W, 0.02f * H);
    playItem->setAnchor({0.5f, 0.1f});
    Utils::makeMultiResolution(playItem);
    Utils::fitToWidth(playItem);  // one row along the bottom edge

    fields_.put(rateUsItem, newItem("rate-us.png", "rate-us-hover.png",
                                    [this] { askFirst([this] { rateUsClick(); }); }));
    rateUsItem->setPosition(0.19f * W, -0.4f * H);
    Utils::makeMultiResolution(rateUsItem);
    Utils::fitToWidth(rateUsItem);  // one row along the bottom edge

    engine::Menu* menu = engine::Menu::create({moreGamesItem, playItem, rateUsItem});
    menu->setPosition(0, 0);
    addChild(menu, 26);

    scheduleOnce("eyesClosedAnim1", 1.5, [this] { eyesClosedAnim1(); });
    scheduleOnce("logoAnimation", 0.5, [this] { logoAnimation(); });
    scheduleOnce("logoLighting1", 1.2, [this] { logoLighting1(); });
    scheduleEvery("playAnimation", 1.2, [this] { playAnimation(); });
    scheduleOnce("moreAnimation", 0.8, [this] { moreAnimation(); });
    scheduleOnce("rateusAnimation", 0.8, [this] { rateusAnimation(); });

    // The siren ignores the sound switch.
    sirenId = helping::playDirect("velkari_siren.mp3", true);
    // The one effects volume of the game, from the first main menu on.
    engine::audio().setEffectsVolume(0.15f);
}

engine::Vec2 HelloWorld::badgePosition() const {
    const float W = winSize.width;
    const float H = winSize.height;
    // The row is sized as on a 3:4 window of this width where the window is narrower (see
    // Utils::fitToWidth), but it stands at fractions of the height: at 0.1 H the badge would
    // float above the play button on a tall phone. There it keeps the place on the button it
    // has on that 3:4 window, 0.08 of that window's height above the button's foot.
    const float threeByFourHeight = W * Utils::kDesignWindow.height / Utils::kDesignWindow.width;
    if (Utils::effectiveHeight() > threeByFourHeight)
        return {0.8f * W, 0.02f * H + 0.08f * threeByFourHeight};
    return {0.8f * W, 0.1f * H};
}

// The action is handed over instead of being run here, so nothing leaves the game until the gate
// calls it.
void HelloWorld::askFirst(std::function<void()> leave) {
    ParentalGate::guard(this, std::move(leave));
}

void HelloWorld::stopSiren() {
    engine::audio().stopEffect(sirenId);
}

void HelloWorld::playbtnClick() {
    unschedule("playAnimation");
    stopSiren();
    helping::playSounds("settings-clicked2.mp3");
    helping::playSounds("UI_ButtonPush.mp3");
    bridge::sendScreen(msg::kFinishFlurry, screen::kMainMenu);
    stage()->replaceScene(router_->build(ScreenName::PatientSelection), {1.0, {0, 0, 0}});
}

// The menu stays in place after this, and the siren stays silent because only CreateScreen starts
// it.
void HelloWorld::moreGamesbtnClick() {
    stopSiren();
    helping::playSounds("UI_ButtonPush.mp3");
    helping::playSounds("settings-clicked2.mp3");
    bridge::sendNone(msg::kCalMoreGame);
}

void HelloWorld::rateUsClick() {
    stopSiren();
    helping::playSounds("UI_ButtonPush.mp3");
    bridge::sendNone(msg::kShowRatingAlert);
}

// Unlike the other two gated actions, this one leaves the siren playing.
void HelloWorld::privacyPolicyClicked() {
    bridge::sendNone(msg::kCalPrivatePolicy);
}

void HelloWorld::backKeyPressed() {
    stage()->end();
}

void HelloWorld::CallAdd() {
    bridge::sendNone(msg::kCallChartBoast);
}

// Closes the eyes for 0.2 s, then eyesClosedAnim2 opens them for 1.8 s and schedules this again:
// blinks come at about 1.5 s, 3.5 s, 5.5 s and so on.
void HelloWorld::eyesClosedAnim1() {
    eyesClosed->setVisible(true);
    scheduleOnce("eyesClosedAnim2", 0.2, [this] { eyesClosedAnim2(); });
}

void HelloWorld::eyesClosedAnim2() {
    eyesClosed->setVisible(false);
    scheduleOnce("eyesClosedAnim1", 1.8, [this] { eyesClosedAnim1(); });
}

// Takes turns with logoLighting2 every 0.5 s, so a full cycle lasts 1 s. Each schedules the other,
// so dropping either call would freeze the logo on one picture.
void HelloWorld::logoLighting1() {
    helping::chnageImages(logo, "logo-1.png");
    scheduleOnce("logoLighting2", 0.5, [this] { logoLighting2(); });
}

void HelloWorld::logoLighting2() {
    helping::chnageImages(logo, "logo.png");
    scheduleOnce("logoLighting1", 0.5, [this] { logoLighting1(); });
}

// The first move also brings the logo from its design position to the middle of the window. The
// heights 0.75, 0.83, 0.78, 0.81 and 0.8 swing less each time until the logo rests at 0.8.
void HelloWorld::logoAnimation() {
    const float x = 0.5f * winSize.width;
    const float H = winSize.height;
    logo->run(act::sequence(act::moveTo(0.3, {x, 0.75f * H}), act::moveTo(0.1, {x, 0.83f * H}),
                            act::moveTo(0.1, {x, 0.78f * H}), act::moveTo(0.1, {x, 0.81f * H}),
                            act::moveTo(0.1, {x, 0.8f * H})));
}

namespace {
// More games and rate us rise from below with a small bounce.
void riseFromBelow(engine::Node* item, float x, float H) {
    // Overshoots to 0.13 of the height, dips to 0.07 and settles at 0.1, 0.495 s in all.
    item->run(act::sequence(act::moveTo(0.345, {x, 0.13f * H}), act::moveTo(0.1, {x, 0.07f * H}),
                            act::moveTo(0.05, {x, 0.1f * H})));
}
}  // namespace

void HelloWorld::moreAnimation() {
    riseFromBelow(moreGamesItem, 0.47f * winSize.width, winSize.height);
}

// The x must equal the one set in CreateScreen, or the item would drift sideways as it rises.
void HelloWorld::rateusAnimation() {
    riseFromBelow(rateUsItem, 0.19f * winSize.width, winSize.height);
}

// The two turns are relative and cancel out, so the button ends each run at the angle it started
// from and does not creep over many repeats.
void HelloWorld::playAnimation() {
    playItem->run(act::sequence(act::rotateBy(0.5, 3), act::rotateBy(0.5, -3)));
}

}  // namespace game
