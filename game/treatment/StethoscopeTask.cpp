#include "game/treatment/StethoscopeTask.h"

#include "engine/scene/Actions.h"
#include "engine/scene/ServiceAccess.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Hand.h"
#include "game/treatment/Overlays.h"
#include "game/treatment/Patient.h"
#include "game/treatment/Placement.h"
#include "game/treatment/Trays.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr ToolSpec kStethoscopeTool{
    7, "stethoscopeButton", {"stethoscope_button.png"}, {"stethoscope.png"}, 8};
// Beside the bed, before the chart.
constexpr int kMonitorPlace = 110;
constexpr int kAboveRoomZ = 100;
constexpr double kBeat = 0.7;
constexpr double kListening = 5.5;
}  // namespace

StethoscopeTask::StethoscopeTask(const RoomSeam& room) : Task(room, kStethoscopeTool) {}

void StethoscopeTask::declare(Fields& f) {
    f.at(Line::Props, kMonitorPlace,
         {node("stethoscopeMachine", stethoscopeMachine), node("heart", heart),
          value("heartScale", heartScale)});
    f.at(Line::Hints, {node("chestTarget", chestTarget)});
    f.at(Line::Progress, {node("stethoscopeTip", stethoscopeTip)});
    f.at(Line::Done, {value("stethoscopeDone", stethoscopeDone)});
}

void StethoscopeTask::build() {
    // The heart monitor waits off-screen right until the stethoscope calls it.
    room.build.add(kMonitorPlace, [this] {
        Fields& f = room.fields;
        f.put(stethoscopeMachine, newSprite("stethoscope_machine.png"));
        Utils::makeMultiResolution(stethoscopeMachine);
        room.layer.addChild(stethoscopeMachine);
        stethoscopeMachine->setPosition(Utils::designPoint(1320.96f, kMonitorY));
        f.put(heart, newSprite("heart.png"));
        Utils::makeMultiResolution(heart);
        // Half size on the monitor, whatever the window: the monitor is scaled already.
        heart->setScale(0.5f);
        stethoscopeMachine->addChild(heart);
        heart->setPosition(fractionOf(stethoscopeMachine, 0.48f, 0.63f));
        heartScale = heart->scale();
    });
}

bool StethoscopeTask::pickUp() {
    // The chest piece is the hit area; unlike the other tips it keeps the picture's own scale.
    room.fields.put(stethoscopeTip, makeTip(room.hand.tool(), {{0.98f, 0.9f}, 0.5f}));
    if (!stethoscopeDone) {
        // A turning circle over the chest instead of an arrow; an older one stays, hidden.
        engine::Sprite* blanket = room.patient.blanket();
        room.fields.put(chestTarget,
                        addSprite(blanket, "red_circle.png", fractionOf(blanket, 0.5f, 0.85f)));
        chestTarget->run(act::forever(act::rotateBy(10.1, 360)));
    }
    return false;
}

void StethoscopeTask::drag(engine::Vec2) {
    engine::Sprite* blanket = room.patient.blanket();
    if (!chestTarget ||
        !helping::childToChildCollision(room.hand.tool(), stethoscopeTip, blanket, chestTarget))
        return;
    // The ice pack is due from the moment of the hit, before the monitor arrives.
    room.trays.handOver(*this);
    if (stethoscopeDone) return;
    room.layer.setTouchEnabled(false);
    chestTarget->setVisible(false);
    const engine::Vec2 c = chestTarget->position();
    room.hand.tool()->setPosition(blanket->toWorld({0.36f * c.x, 0.9f * c.y}));
    room.layer.scheduleOnce("MoveStethescopeMachine", 0.2, [this] { MoveStethescopeMachine(); });
}

void StethoscopeTask::MoveStethescopeMachine() {
    stethoscopeMachine->setZOrder(kAboveRoomZ);
    stethoscopeMachine->run(
        act::sequence(act::moveTo(0.2, Utils::designPoint(537.6f, kMonitorY)),
                      act::moveTo(0.2, Utils::designPoint(552.96f, kMonitorY))));
    room.layer.scheduleEvery("HeartAnimation", kBeat, [this] { HeartAnimation(); });
    room.layer.scheduleOnce("MoveBackStethescopeMachine", kListening,
                            [this] { MoveBackStethescopeMachine(); });
    helping::playSounds("heartBeat.mp3");
}

void StethoscopeTask::HeartAnimation() {
    const float s = heart->scale();
    // Back to the resting scale at the end, so beats that overlap never make the heart grow.
    heart->run(act::sequence(act::scaleTo(0.2, 1.2f * s), act::scaleTo(0.2, s),
                             act::call([this] { heart->setScale(heartScale); })));
}

void StethoscopeTask::MoveBackStethescopeMachine() {
    // Out to the right, off the screen.
    stethoscopeMachine->run(act::sequence(act::moveTo(0.2, Utils::designPoint(522.24f, kMonitorY)),
                                          act::moveTo(0.2, Utils::designPoint(921.6f, kMonitorY))));
    room.layer.unschedule("HeartAnimation");
    room.hand.setToolInUse(false);
    // This stops the heartbeat.
    engine::audio().pauseAllEffects();
    room.trays.putBack(*this);
    room.hand.tool()->setVisible(false);
    room.overlays.complete(*this);
    room.layer.setTouchEnabled(true);
    stethoscopeDone = true;
}

}  // namespace game
