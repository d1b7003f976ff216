#include "game/treatment/Hand.h"

#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Patient.h"
#include "game/treatment/StateLine.h"
#include "game/treatment/Trays.h"

namespace game {

Hand::Hand(engine::Layer& layer, Fields& fields, const RoomTasks& tasks, Patient& patient,
           Trays& trays)
    : layer_(layer), fields_(fields), tasks_(tasks), patient_(patient), trays_(trays) {}

void Hand::declareFields() {
    fields_.at(Line::Flow, {shows("currentTool", currentTool_), value("toolInUse", toolInUse_),
                            value("dragFaceShown", dragFaceShown_)});
}

void Hand::touchBegan(const engine::Touch& touch) {
    // One finger at a time. A tracked touch whose delivery was ended by switching touch off
    // never ends here, so it no longer counts.
    if (trackedTouch_ >= 0 && trackedEpoch_ == layer_.touchEpoch()) return;
    trackedTouch_ = touch.id;
    trackedEpoch_ = layer_.touchEpoch();

    const engine::Vec2 p = touch.location;
    for (const auto& t : tasks_) {
        Task& task = *t;
        if (!trays_.isDue(task) || !trays_.armed(task)) continue;
        engine::Sprite* button = task.button;
        if (!button->boundingBox().contains(trays_.trayOf(task)->toNode(p))) continue;

        trays_.disarm(task);
        patient_.changeEyebrowAndSmileToScared();
        helping::createJellyAnimationOnce(button);
        if (toolInUse_) return;

        button->setVisible(false);
        // On screen the tray sits at the origin: the button's place is a scene point.
        engine::Sprite* slot = trays_.emptySlot();
        slot->setVisible(true);
        slot->setPosition(button->position());

        // Every tool is named "tool"; the hand holds the newest.
        currentTool_ = newSprite(task.toolImage(), "tool");
        currentTool_->setTag(task.toolTag());
        Utils::makeMultiResolution(currentTool_);
        layer_.addChild(currentTool_, task.toolZ());
        currentTool_->setPosition(p);
        currentTool_->setVisible(true);
        currentTask_ = &task;

        if (task.pickUp()) return;
    }
}

void Hand::touchMoved(const engine::Touch& touch) {
    if (touch.id != trackedTouch_ || !currentTool_) return;
    const engine::Vec2 p = touch.location;
    if (!dragFaceShown_) {
        patient_.changeEyebrowAndSmileToSad();
        dragFaceShown_ = true;
    }
    currentTool_->setPosition(p);
    // Any drag runs the last tool's task, seen or not; each task guards itself.
    currentTask_->drag(p);
}

void Hand::touchEnded(const engine::Touch& touch) {
    if (touch.id != trackedTouch_) return;
    trackedTouch_ = -1;

    if (currentTool_) trays_.armAll();
    patient_.changeEyebrowAndSmileToLaugh();
    dragFaceShown_ = false;

    for (const auto& t : tasks_) {
        t->button->setVisible(true);
        if (engine::Sprite* hint = t->hint()) hint->setVisible(false);
    }
    trays_.emptySlot()->setVisible(false);

    if (!currentTool_) return;
    currentTool_->setVisible(false);
    // Tools the tasks still need stay where the finger left them.
    for (const auto& t : tasks_) {
        const Task::Release r = t->release(t.get() == currentTask_);
        if (r == Task::Release::PutAway) continue;
        currentTool_->setVisible(true);
        if (r != Task::Release::HoldsPlace) continue;
        t->button->setVisible(false);
        trays_.emptySlot()->setVisible(true);
    }
}

}  // namespace game
