// The room's touches: a touch on the due task's tool button makes the tool under the finger,
// moves drag the last tool and run its task's branch, and the end of the touch puts tools away
// (or leaves them where the task still needs them).

#include <climits>

#include "engine/scene/Action.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/ToolTable.h"

namespace game {

namespace act = engine::act;

void TreatmentScene::touchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    const engine::Touch& touch = touches.front();
    // One finger at a time. A tracked touch whose delivery was ended by switching touch off
    // never ends here, so it no longer counts.
    if (trackedTouch >= 0 && trackedEpoch == touchEpoch()) return;
    trackedTouch = touch.id;
    trackedEpoch = touchEpoch();

    const engine::Vec2 p = touch.location;
    for (const ToolSlot& slot : toolTable()) {
        const bool active =
            slot.advanced ? advanceTaskActive[slot.index] : basicTaskActive[slot.index];
        bool& armed = slot.advanced ? advanceToolArmed[slot.index] : basicToolArmed[slot.index];
        if (!active || !armed) continue;
        engine::Layer* tray = slot.advanced ? advanceTray : basicTray;
        engine::Sprite* button = this->*slot.button;
        if (!button->boundingBox().contains(tray->toNode(p))) continue;

        armed = false;
        changeEyebrowAndSmileToScared();
        helping::createJellyAnimationOnce(button);
        if (toolInUse) return;

        button->setVisible(false);
        // On screen the tray sits at the origin: the button's place is a scene point.
        emptySlot->setVisible(true);
        emptySlot->setPosition(button->position());

        currentTool = newSprite(toolImage(slot, scenario), "tool");
        currentTool->setTag(slot.tag);
        Utils::makeMultiResolution(currentTool);
        const bool onTop = slot.task == 2 && scenario.dropperOnTop;
        addChild(currentTool, onTop ? INT_MAX : 0);
        currentTool->setPosition(p);
        currentTool->setVisible(true);

        if ((this->*slot.pickUp)()) return;
    }
}

void TreatmentScene::touchesMoved(const std::vector<engine::Touch>& touches) {
    if (touches.empty() || touches.front().id != trackedTouch) return;
    const engine::Vec2 p = touches.front().location;
    if (!currentTool) return;
    if (!dragFaceShown) {
        changeEyebrowAndSmileToSad();
        dragFaceShown = true;
    }
    currentTool->setPosition(p);
    // Any drag runs the last tool's branch, seen or not; each branch guards itself.
    for (const ToolSlot& slot : toolTable()) {
        if (currentTool->tag() != slot.tag) continue;
        (this->*slot.drag)(p);
        break;
    }
}

void TreatmentScene::touchesEnded(const std::vector<engine::Touch>& touches) {
    if (touches.empty() || touches.front().id != trackedTouch) return;
    trackedTouch = -1;

    if (currentTool) {
        basicToolArmed.fill(true);
        advanceToolArmed.fill(true);
    }
    changeEyebrowAndSmileToLaugh();
    dragFaceShown = false;

    for (engine::Sprite* b :
         {foamButton, dropperButton, brushButton, tweezerButton, nailCleanerButton, injectionButton,
          stethoscopeButton, iceButton, bandageButton, syrupButton})
        b->setVisible(true);
    for (engine::Sprite* a : {washArrow, medicineArrow, dressingArrow, brushArrow})
        if (a) a->setVisible(false);
    const int tag = currentTool ? currentTool->tag() : 0;
    if (iceArrow && iceDone && tag == 9) {
        iceArrow->setVisible(false);
        toolInUse = false;
    }
    for (engine::Sprite* a : {dropArrow, nailArrow, chestTarget, emptySlot})
        if (a) a->setVisible(false);

    if (!currentTool) return;
    currentTool->setVisible(false);
    // Tools the task still needs stay where the finger left them.
    if (teethScreenOpen || handZoomOpen || injectionScreenOpen) currentTool->setVisible(true);
    if (trayOut) {
        tweezerButton->setVisible(false);
        emptySlot->setVisible(true);
        currentTool->setVisible(true);
    }
    if (!iceDone && tag == 9) {
        iceButton->setVisible(false);
        emptySlot->setVisible(true);
        currentTool->setVisible(true);
    }
    if (!washCompleted && tag == 1) {
        currentTool->setVisible(true);
        foamButton->setVisible(false);
        emptySlot->setVisible(true);
    }
    if (washCompleted && tag == 1) toolInUse = false;
}

engine::Sprite* TreatmentScene::hintArrow(engine::Node* parent, engine::Vec2 at, const char* name) {
    engine::Sprite* arrow = newSprite("pd_work_todo_arrow.png", name);
    parent->addChild(arrow);
    arrow->setPosition(at);
    const float s = arrow->scale();
    arrow->run(act::forever(act::sequence(act::scaleTo(0.5, 0.9f * s), act::scaleTo(0.5, s))));
    return arrow;
}

}  // namespace game
