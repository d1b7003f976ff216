// Task 4, the tweezers: the tip picks one germ at a time off the patient; a dish slides in
// while a germ is held and out again just after the drop. All four germs in the dish complete
// the task on the next movement of the tweezers.

#include "engine/scene/Action.h"
#include "game/support/Nodes.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr double kTrayStep = 0.1;
}  // namespace

bool TreatmentScene::tweezerPickUp() {
    // The tip is the hit area; it is left visible on the tweezers.
    tweezerTip = newSprite("black_container.png", "tweezerTip");
    currentTool->addChild(tweezerTip);
    tweezerTip->setScale(0.25f * tweezerTip->scale());
    const engine::Size t = currentTool->contentSize();
    tweezerTip->setPosition(0.2f * t.width, 0.9f * t.height);
    return false;
}

void TreatmentScene::tweezerMove(engine::Vec2) {
    if (germPicked[0] && germPicked[1] && germPicked[2] && germPicked[3]) {
        handOverTask(4);
        if (tweezersCompleted) return;
        completeTask(tweezerButton, basicTray);
        tweezersCompleted = true;
        return;
    }
    for (size_t k = 0; k < germ.size(); ++k) {
        if (!helping::childToChildCollision(patient, germ[k], currentTool, tweezerTip)) continue;
        // One germ at a time: another one under the tip ends this movement, dish or not.
        if (germCarried) return;
        helping::chnageImages(currentTool, "tweezer_prickBug_4.png");
        germ[k]->setVisible(false);
        germ[k]->setPosition(winSize.width, -1.9f * winSize.height);  // far off the picture
        germCarried = true;
        germTaken[k] = true;
        MoveTray();
    }
    if (helping::childCollision(tweezerTray, trayTarget, currentTool)) ClipOnTray();
}

void TreatmentScene::MoveTray() {
    if (trayOut) return;
    trayOut = true;
    toolInUse = true;
    const float W = winSize.width, H = winSize.height;
    tweezerTray->run(act::sequence(act::moveTo(kTrayStep, {0.68f * W, 0.2f * H}),
                                   act::moveTo(kTrayStep, {0.7f * W, 0.2f * H})));
    trayGerm->setVisible(false);
}

void TreatmentScene::ClipOnTray() {
    // Also when the tweezers hold nothing: then only the picture changes.
    helping::chnageImages(currentTool, "tweezer_2.png");
    trayGerm->setVisible(true);
    germCarried = false;
    for (size_t k = 0; k < germTaken.size(); ++k)
        if (germTaken[k]) germPicked[k] = true;
    scheduleOnce("MoveBackTray", 0.1, [this] { MoveBackTray(); });
}

void TreatmentScene::MoveBackTray() {
    if (!trayOut) return;
    const float W = winSize.width, H = winSize.height;
    tweezerTray->run(act::sequence(act::moveTo(kTrayStep, {0.68f * W, 0.2f * H}),
                                   act::moveTo(kTrayStep, {1.7f * W, 0.2f * H})));
    trayOut = false;
    toolInUse = false;
}

}  // namespace game
