// Task 7, the stethoscope: a turning circle over the chest at each pick-up; the chest piece on
// it keeps the stethoscope there while the heart monitor slides in, beats with its sound for
// 5.5 s and slides out, and the task completes.

#include "engine/scene/Action.h"
#include "engine/scene/Engine.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Placement.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr int kAboveRoomZ = 100;
constexpr double kBeat = 0.7;
constexpr double kListening = 5.5;

}  // namespace

bool TreatmentScene::stethoscopePickUp() {
    // The chest piece is the hit area; unlike the other tips it keeps the picture's own scale.
    stethoscopeTip = newSprite("black_container.png", "stethoscopeTip");
    currentTool->addChild(stethoscopeTip);
    stethoscopeTip->setVisible(false);
    stethoscopeTip->setScale(0.5f * stethoscopeTip->scale());
    stethoscopeTip->setPosition(of(currentTool, 0.98f, 0.9f));
    if (!stethoscopeDone) {
        // A turning circle over the chest instead of an arrow; an older one stays, hidden.
        chestTarget = newSprite("red_circle.png", "chestTarget");
        blanket->addChild(chestTarget);
        chestTarget->setPosition(of(blanket, 0.5f, 0.85f));
        chestTarget->run(act::forever(act::rotateBy(10.1, 360)));
    }
    return false;
}

void TreatmentScene::stethoscopeMove(engine::Vec2) {
    if (!chestTarget ||
        !helping::childToChildCollision(currentTool, stethoscopeTip, blanket, chestTarget))
        return;
    // The ice pack is due from the moment of the hit, before the monitor arrives.
    handOverTask(7);
    if (stethoscopeDone) return;
    setTouchEnabled(false);
    chestTarget->setVisible(false);
    const engine::Vec2 c = chestTarget->position();
    currentTool->setPosition(blanket->toWorld({0.36f * c.x, 0.9f * c.y}));
    scheduleOnce("MoveStethescopeMachine", 0.2, [this] { MoveStethescopeMachine(); });
}

void TreatmentScene::MoveStethescopeMachine() {
    stethoscopeMachine->setZOrder(kAboveRoomZ);
    stethoscopeMachine->run(act::sequence(act::moveTo(0.2, Utils::designPoint(537.6f, 204.8f)),
                                          act::moveTo(0.2, Utils::designPoint(552.96f, 204.8f))));
    scheduleEvery("HeartAnimation", kBeat, [this] { HeartAnimation(); });
    scheduleOnce("MoveBackStethescopeMachine", kListening,
                 [this] { MoveBackStethescopeMachine(); });
    helping::playSounds("heartBeat.mp3");
}

void TreatmentScene::MoveBackStethescopeMachine() {
    // Out to the right, off the screen.
    stethoscopeMachine->run(act::sequence(act::moveTo(0.2, Utils::designPoint(522.24f, 204.8f)),
                                          act::moveTo(0.2, Utils::designPoint(921.6f, 204.8f))));
    unschedule("HeartAnimation");
    toolInUse = false;
    // This stops the heartbeat.
    engine::Engine::current()->audio().pauseAllEffects();
    stethoscopeButton->setVisible(true);
    emptySlot->setVisible(false);
    currentTool->setVisible(false);
    completeTask(stethoscopeButton, advanceTray);
    stethoscopeButton->setVisible(true);
    emptySlot->setVisible(false);
    setTouchEnabled(true);
    stethoscopeDone = true;
}

}  // namespace game
