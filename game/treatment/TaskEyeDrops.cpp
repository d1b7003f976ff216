// Task 2, the eye drops: the dragged dropper reaching an eye gives way to the big dropper over
// that eye, with the room's touch off; three squeezes fade the eye's mark, the fourth takes the
// mark away and puts the dropper back on the tray. Both eyes treated completes the task.

#include <cstdint>

#include "engine/scene/Action.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr int kDropTag = 10;
constexpr uint8_t kDropFade = 85;  // three drops take a mark from 255 to 0
}  // namespace

bool TreatmentScene::dropPickUp() {
    // The patient's own place in the room, read as a point of its space.
    const engine::Vec2 at = patient->position();
    dropArrow = hintArrow(patient, {at.x, at.y + Utils::getHeight(50)}, "dropArrow");
    return false;
}

void TreatmentScene::dropMove(engine::Vec2) {
    const engine::Vec2 pp = patient->position();
    // Both eyes are tested on the same movement: a dropper over both treats both in one round,
    // the big dropper standing at the right eye.
    const struct {
        engine::Sprite* mark;
        float from, to;
        bool& done;
    } eyes[] = {{leftEyeDropTarget, 0.85f, 0.88f, leftEyeDone},
                {rightEyeDropTarget, 1.15f, 1.1f, rightEyeDone}};
    for (const auto& eye : eyes) {
        if (!helping::childCollision(patient, eye.mark, currentTool)) continue;
        currentTool->setVisible(false);
        dropperMenuItem->setVisible(true);
        dropperMenuItem->setPosition(eye.from * pp.x, pp.y + Utils::getHeight(450));
        dropperMenuItem->run(act::moveTo(0.1, {eye.to * pp.x, pp.y + Utils::getHeight(350)}));
        // Only the big dropper (and the menus) answer until the fourth squeeze.
        setTouchEnabled(false);
        eye.done = true;
    }
}

void TreatmentScene::DroperClick() {
    helping::playSounds("ch_eyedrops_once_2.mp3");
    ++dropCount;
    if (dropCount <= 3) {
        // A treated mark keeps fading with every drop, even once it is off the picture.
        if (leftEyeDone)
            leftEyeDropTarget->setOpacity(
                static_cast<uint8_t>(leftEyeDropTarget->opacity() - kDropFade));
        if (rightEyeDone)
            rightEyeDropTarget->setOpacity(
                static_cast<uint8_t>(rightEyeDropTarget->opacity() - kDropFade));
        engine::Sprite* drop = newSprite("drop.png", "drop");
        Utils::makeMultiResolution(drop);
        drop->setTag(kDropTag);
        addChild(drop);
        // At the big dropper's lower left.
        const engine::Vec2 at = dropperMenuItem->position();
        const engine::Size box = dropperMenuItem->boundingBox().size;
        drop->setPosition(at.x - 0.5f * box.width + Utils::getWidth(30),
                          at.y - 0.5f * box.height + Utils::getHeight(10));
        drop->run(act::sequence(act::moveTo(0.1, drop->position()),
                                act::call([this, drop] { hideDropWater(drop); })));
        return;
    }
    if (dropArrow) dropArrow->setVisible(false);
    const engine::Vec2 away{winSize.width, -0.5f * winSize.height};
    if (leftEyeDone) leftEyeDropTarget->setPosition(away);
    if (rightEyeDone) rightEyeDropTarget->setPosition(away);
    if (leftEyeDone && rightEyeDone) {
        handOverTask(2);
        completeTask(dropperButton, basicTray);
    }
    dropCount = 0;
    dropperButton->setVisible(true);
    emptySlot->setVisible(false);
    setTouchEnabled(true);
    dropperMenuItem->setVisible(false);
    toolInUse = false;
}

void TreatmentScene::hideDropWater(engine::Sprite* drop) {
    // The drop stays in the scene, unseen.
    drop->setVisible(false);
}

}  // namespace game
