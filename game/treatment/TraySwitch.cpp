// The tray switch: the Basic and Advance buttons trade places (front: full scale, z-order 100;
// behind: 0.75 scale, z-order 99) while the trays slide in and out, and the Advance button's
// wobble that calls for it once the basic tasks are done.

#include "engine/scene/Action.h"
#include "game/support/Flags.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/TrayPlaces.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr double kSwitchTime = 0.5;
constexpr int kFrontZ = 100;
constexpr int kBackZ = 99;

engine::IntervalPtr toFront(engine::Vec2 at, float fullScale) {
    return act::spawn(act::moveTo(kSwitchTime, at), act::scaleTo(kSwitchTime, fullScale));
}

engine::IntervalPtr toBack(engine::Vec2 at, const engine::Node* button) {
    return act::spawn(act::moveTo(kSwitchTime, at),
                      act::scaleTo(kSwitchTime, kBackTabScale * button->scale()));
}
}  // namespace

void TreatmentScene::BtnBasicClick() {
    if (!anySet(basicTaskActive) || buttonsMoving || basicTrayShown) return;
    basicTrayShown = true;
    advanceTrayShown = false;
    switchTrays(true);
}

void TreatmentScene::btnAdvanceClick() {
    // Any press ends the wobble, even one that is ignored.
    unschedule("advanceButtonAnim");
    if (anySet(basicTaskActive) || buttonsMoving || advanceTrayShown) return;
    advanceTaskActive = {true, false, false, false, false};
    advanceToolArmed = {true, false, false, false, false};
    // A wobble still under way would end after the switch and leave the front button small.
    advanceButton->stopAllActions();
    ButtonMoveAnimation();
}

void TreatmentScene::ButtonMoveAnimation() {
    advanceTrayShown = true;
    basicTrayShown = false;
    switchTrays(false);
}

void TreatmentScene::switchTrays(bool toBasic) {
    buttonsMoving = true;
    engine::Layer* in = toBasic ? basicTray : advanceTray;
    engine::Layer* out = toBasic ? advanceTray : basicTray;
    out->run(act::moveTo(kSwitchTime, {-0.5f * winSize.width, out->position().y}));
    in->run(act::moveTo(kSwitchTime, toBasic ? basicTrayHome : advanceTrayHome));
    basicButton->run(toBasic ? toFront(frontTabAt, basicButtonScale)
                             : toBack(backTabAt, basicButton));
    advanceButton->run(toBasic ? toBack(backTabAt, advanceButton)
                               : toFront(frontTabAt, advanceButtonScale));
    basicButton->setZOrder(toBasic ? kFrontZ : kBackZ);
    advanceButton->setZOrder(toBasic ? kBackZ : kFrontZ);
    scheduleOnce("btnAniamtionComp", kSwitchTime, [this] { btnAniamtionComp(); });
}

void TreatmentScene::btnAniamtionComp() {
    buttonsMoving = false;
}

void TreatmentScene::advanceButtonAnim() {
    helping::createJellyAnimationOnce(advanceButton);
}

}  // namespace game
