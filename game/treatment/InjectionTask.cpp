/*
 * Runs the injection as a drag to a target followed by a chain of one-shot timers. pickUp gives
 * the syringe its tip, the first drag opens the zoom, and a drag that brings the tip to the circle
 * turns touch off and starts InjectionAnimation, InjectionAnimation2, RemoveInjection and
 * MoveBackInjectionScreen in turn. While injectionScreenOpen is set, letting go leaves the syringe
 * out; once the last step sets injectionDone, further drags do nothing.
 */
#include "game/treatment/InjectionTask.h"

#include "engine/scene/Actions.h"
#include "game/support/Nodes.h"
#include "game/support/helping.h"
#include "game/treatment/Hand.h"
#include "game/treatment/Overlays.h"
#include "game/treatment/Patient.h"
#include "game/treatment/Placement.h"
#include "game/treatment/Trays.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr ToolSpec kInjectionTool{
    6, "injectionButton", {"injection_button.png"}, {"injection_1.png"}, 7};
// Seconds waited three times: before each of the two picture changes and before RemoveInjection.
// With RemoveInjection's own 0.2 s, the zoom leaves 3 x 0.7 + 0.2 = 2.3 s after the hit.
constexpr double kInjectionStep = 0.7;
}  // namespace

InjectionTask::InjectionTask(const RoomSeam& room) : Task(room, kInjectionTool) {}

void InjectionTask::declare(Fields& f) {
    f.at(Line::Release, 3, {value("injectionScreenOpen", injectionScreenOpen)});
    f.at(Line::Progress,
         {node("injectionTip", injectionTip), node("injectionScreen", injectionScreen),
          node("injectionLens", injectionLens), node("zoomBody", zoomBody),
          node("injectionTarget", injectionTarget),
          value("injectionScreenCreated", injectionScreenCreated)});
    f.at(Line::Done, {value("injectionDone", injectionDone)});
}

bool InjectionTask::pickUp() {
    // The needle is what must reach the circle; this task has no arrow.
    room.fields.put(injectionTip, makeTip(room.hand.tool(), {{0.5f, 0.99f}, 0.5f, false, true}));
    return false;
}

void InjectionTask::drag(engine::Vec2) {
    if (injectionDone) return;
    if (!injectionScreenCreated) CreateInjcetionScreen();
    engine::Sprite* tool = room.hand.tool();
    if (!helping::childToChildCollision(tool, injectionTip, zoomBody, injectionTarget)) return;
    // The stethoscope is due from the moment of the hit.
    room.trays.handOver(*this);
    // injectionDone is set only at the end of the chain, so until then this switch is what keeps
    // another drag from pulling the syringe off its place and repeating the hit.
    room.layer.setTouchEnabled(false);
    const engine::Vec2 t = injectionTarget->position();
    // The circle's position is in zoomBody's space, so it is converted to world space for the
    // tool. Only the height is lowered: a circle at 0.65 by 0.55 of the body puts the syringe at
    // 0.65 by 0.33 of it, as 0.6 x 0.55 = 0.33.
    tool->setPosition(zoomBody->toWorld({t.x, 0.6f * t.y}));
    room.layer.scheduleOnce("InjectionAnimation", kInjectionStep, [this] { InjectionAnimation(); });
}

void InjectionTask::CreateInjcetionScreen() {
    injectionScreenCreated = true;
    injectionScreenOpen = true;
    const Zoom zoom = room.overlays.openZoom(
        room.patient.number() == 1 ? "character1_body_1_zoom.png" : "character2_body_1_zoom.png");
    Fields& f = room.fields;
    f.put(injectionScreen, zoom.screen);
    f.put(injectionLens, zoom.lens);
    f.put(zoomBody, zoom.picture);
    f.put(injectionTarget, newSprite("red_circle.png"));
    zoomBody->addChild(injectionTarget, 1);
    injectionTarget->setPosition(fractionOf(zoomBody, 0.65f, 0.55f));
    injectionTarget->run(act::forever(act::rotateBy(10.1, 360)));
    room.hand.setToolInUse(true);
}

void InjectionTask::InjectionAnimation() {
    helping::playDirect("injection.mp3");
    helping::chnageImages(room.hand.tool(), "injection_2.png");
    room.layer.scheduleOnce("InjectionAnimation2", kInjectionStep,
                            [this] { InjectionAnimation2(); });
}

void InjectionTask::InjectionAnimation2() {
    helping::chnageImages(room.hand.tool(), "injection_3.png");
    room.layer.scheduleOnce("RemoveInjection", kInjectionStep, [this] { RemoveInjection(); });
    helping::playSounds("syringe.mp3");
}

void InjectionTask::RemoveInjection() {
    room.layer.scheduleOnce("MoveBackInjectionScreen", 0.2, [this] { MoveBackInjectionScreen(); });
}

void InjectionTask::MoveBackInjectionScreen() {
    // The touch switch stays as the needle's hit left it (off).
    room.overlays.sendZoomAway(injectionScreen);
    room.hand.setToolInUse(false);
    room.overlays.complete(*this);
    room.trays.putBack(*this);
    // finished() turns true only here, after the star and the return to the tray have been asked
    // for.
    injectionDone = true;
    injectionScreenOpen = false;
}

Task::Release InjectionTask::release(bool) {
    // The syringe stays with its zoom screen.
    return injectionScreenOpen ? Release::Stays : Release::PutAway;
}

}  // namespace game
