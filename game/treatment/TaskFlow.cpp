// The tray switch: the Basic and Advance buttons trade places (front: full scale, z-order 100;
// behind: 0.75 scale, z-order 99) while the trays slide in and out, and the Advance button's
// wobble that calls for it once the basic tasks are done.

#include <algorithm>

#include "engine/scene/Action.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr double kSwitchTime = 0.5;
constexpr engine::Vec2 kFrontButton{92.16f, 921.6f};
constexpr engine::Vec2 kBackButton{230.4f, 942.08f};
constexpr float kBackScale = 0.75f;
constexpr int kFrontZ = 100;
constexpr int kBackZ = 99;

bool any(const std::array<bool, 5>& flags) {
    return std::any_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

engine::Vec2 design(engine::Vec2 p) {
    return Utils::designPoint(p.x, p.y);
}
}  // namespace

void TreatmentScene::BtnBasicClick() {
    if (!any(basicTaskActive) || buttonsMoving || basicTrayShown) return;
    basicTrayShown = true;
    advanceTrayShown = false;
    buttonsMoving = true;

    const float W = winSize.width;
    advanceTray->run(act::moveTo(kSwitchTime, {-0.5f * W, advanceTray->position().y}));
    basicTray->run(act::moveTo(kSwitchTime, basicTrayHome));
    basicButton->run(act::spawn(act::moveTo(kSwitchTime, design(kFrontButton)),
                                act::scaleTo(kSwitchTime, basicButtonScale)));
    advanceButton->run(act::spawn(act::moveTo(kSwitchTime, design(kBackButton)),
                                  act::scaleTo(kSwitchTime, kBackScale * advanceButton->scale())));
    basicButton->setZOrder(kFrontZ);
    advanceButton->setZOrder(kBackZ);
    scheduleOnce("btnAniamtionComp", kSwitchTime, [this] { btnAniamtionComp(); });
}

void TreatmentScene::btnAdvanceClick() {
    // Any press ends the wobble, even one that is ignored.
    unschedule("advanceButtonAnim");
    if (any(basicTaskActive) || buttonsMoving || advanceTrayShown) return;
    advanceTaskActive = {true, false, false, false, false};
    advanceToolArmed = {true, false, false, false, false};
    // A wobble still under way would end after the switch and leave the front button small.
    advanceButton->stopAllActions();
    ButtonMoveAnimation();
}

void TreatmentScene::ButtonMoveAnimation() {
    advanceTrayShown = true;
    basicTrayShown = false;
    buttonsMoving = true;

    const float W = winSize.width;
    basicTray->run(act::moveTo(kSwitchTime, {-0.5f * W, basicTray->position().y}));
    advanceTray->run(act::moveTo(kSwitchTime, advanceTrayHome));
    basicButton->run(act::spawn(act::moveTo(kSwitchTime, design(kBackButton)),
                                act::scaleTo(kSwitchTime, kBackScale * basicButton->scale())));
    advanceButton->run(act::spawn(act::moveTo(kSwitchTime, design(kFrontButton)),
                                  act::scaleTo(kSwitchTime, advanceButtonScale)));
    basicButton->setZOrder(kBackZ);
    advanceButton->setZOrder(kFrontZ);
    scheduleOnce("btnAniamtionComp", kSwitchTime, [this] { btnAniamtionComp(); });
}

void TreatmentScene::btnAniamtionComp() {
    buttonsMoving = false;
}

void TreatmentScene::advanceButtonAnim() {
    helping::createJellyAnimationOnce(advanceButton);
}

}  // namespace game
