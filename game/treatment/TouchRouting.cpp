// The room's touches: a touch on the due task's tool button makes the tool under the finger,
// moves drag the last tool and run its task's drag, and the end of the touch puts tools away
// or leaves them where their tasks still need them.

#include "engine/scene/Action.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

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
    for (const auto& t : tasks_) {
        Task& task = *t;
        bool& armed = armedFlag(task);
        if (!activeFlag(task) || !armed) continue;
        engine::Sprite* button = task.button;
        if (!button->boundingBox().contains(trayOf(task)->toNode(p))) continue;

        armed = false;
        changeEyebrowAndSmileToScared();
        helping::createJellyAnimationOnce(button);
        if (toolInUse) return;

        button->setVisible(false);
        // On screen the tray sits at the origin: the button's place is a scene point.
        emptySlot->setVisible(true);
        emptySlot->setPosition(button->position());

        // Every tool is named "tool"; currentTool holds the newest.
        currentTool = newSprite(task.toolImage(), "tool");
        currentTool->setTag(task.toolTag());
        Utils::makeMultiResolution(currentTool);
        addChild(currentTool, task.toolZ());
        currentTool->setPosition(p);
        currentTool->setVisible(true);
        currentTask_ = &task;

        if (task.pickUp()) return;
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
    // Any drag runs the last tool's task, seen or not; each task guards itself.
    currentTask_->drag(p);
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

    for (const auto& t : tasks_) {
        t->button->setVisible(true);
        if (engine::Sprite* hint = t->hint()) hint->setVisible(false);
    }
    emptySlot->setVisible(false);

    if (!currentTool) return;
    currentTool->setVisible(false);
    // Tools the tasks still need stay where the finger left them.
    for (const auto& t : tasks_) {
        const Task::Release r = t->release(t.get() == currentTask_);
        if (r == Task::Release::PutAway) continue;
        currentTool->setVisible(true);
        if (r != Task::Release::HoldsPlace) continue;
        t->button->setVisible(false);
        emptySlot->setVisible(true);
    }
}

engine::Sprite* TreatmentScene::hintArrow(engine::Node* parent, engine::Vec2 at) {
    engine::Sprite* arrow = newSprite("pd_work_todo_arrow.png");
    parent->addChild(arrow);
    arrow->setPosition(at);
    const float s = arrow->scale();
    arrow->run(act::forever(act::sequence(act::scaleTo(0.5, 0.9f * s), act::scaleTo(0.5, s))));
    return arrow;
}

}  // namespace game
