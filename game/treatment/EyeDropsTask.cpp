#include "game/treatment/EyeDropsTask.h"

#include <climits>

#include "engine/scene/Actions.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Hand.h"
#include "game/treatment/Overlays.h"
#include "game/treatment/Patient.h"
#include "game/treatment/Placement.h"
#include "game/treatment/ScenarioTable.h"
#include "game/treatment/Trays.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr ToolSpec kEyeDropsTool{
    2, "dropperButton", {.column = &Scenario::dropperButtonImage}, {"dropper_1.png"}, 3};
// The first of the patient's marks, under the mouth's hit area.
constexpr int kEyeTargetsPlace = 20;
// Among the room's own menu items, after the checklist button.
constexpr int kMenuPlace = 2;
constexpr int kDropTag = 10;
constexpr uint8_t kDropFade = 85;  // three drops take a mark from 255 to 0
}  // namespace

EyeDropsTask::EyeDropsTask(const RoomSeam& room) : Task(room, kEyeDropsTool) {}

int EyeDropsTask::toolZ() const {
    return room.scenario.dropperOnTop ? INT_MAX : 0;
}

void EyeDropsTask::declare(Fields& f) {
    f.at(Line::Props, kEyeTargetsPlace,
         {node("leftEyeDropTarget", leftEyeDropTarget),
          node("rightEyeDropTarget", rightEyeDropTarget)});
    f.at(Line::Controls, kMenuPlace, {node("dropperMenuItem", dropperMenuItem)});
    f.at(Line::Hints, {node("dropArrow", dropArrow)});
    f.at(Line::Progress, {value("dropCount", dropCount)});
    f.at(Line::Done, {value("leftEyeDone", leftEyeDone), value("rightEyeDone", rightEyeDone)});
}

void EyeDropsTask::build() {
    room.build.add(kEyeTargetsPlace, [this] {
        engine::Sprite* patient = room.patient.sprite();
        const float eyeY = room.patient.number() == 1 ? 0.775f : 0.7805f;
        room.fields.put(leftEyeDropTarget,
                        addSprite(patient, room.patient.image("character-%d-left-dropper.png"),
                                  fractionOf(patient, 0.372f, eyeY)));
        room.fields.put(rightEyeDropTarget,
                        addSprite(patient, room.patient.image("character-%d-right-dropper.png"),
                                  fractionOf(patient, 0.6f, eyeY)));
    });
}

engine::MenuItem* EyeDropsTask::makeMenuItem() {
    room.fields.put(dropperMenuItem,
                    newItem("dropper_1.png", "dropper_2.png", [this] { DroperClick(); }));
    Utils::makeMultiResolution(dropperMenuItem);
    // Its height follows the patient so the drops land on the eye; on a small phone only its
    // touch area grows to a finger's width.
    Utils::widenToFinger(dropperMenuItem);
    dropperMenuItem->setVisible(false);
    return dropperMenuItem;
}

bool EyeDropsTask::pickUp() {
    // Over the eye still to treat, as far above it as on the design window in the patient's
    // own (adapted) space.
    const engine::Vec2 eye = (leftEyeDone ? rightEyeDropTarget : leftEyeDropTarget)->position();
    room.fields.put(dropArrow,
                    room.overlays.hintArrow(room.patient.sprite(),
                                            {eye.x, eye.y + Utils::getHeightAtDesign(50)}));
    return false;
}

void EyeDropsTask::drag(engine::Vec2) {
    engine::Sprite* patient = room.patient.sprite();
    const engine::Vec2 pp = patient->position();
    // Both eyes are tested on the same movement: a dropper over both treats both in one round,
    // the big dropper standing at the right eye.
    const struct {
        engine::Sprite* mark;
        float from, to;
        bool& done;
    } eyes[] = {{leftEyeDropTarget, 0.85f, 0.88f, leftEyeDone},
                {rightEyeDropTarget, 1.15f, 1.1f, rightEyeDone}};
    // The big dropper and the patient's eyes are sized by the window's mean scale, not by its
    // height: its height above the patient follows the patient's scale, so the drops land on
    // the eye on tall windows too (on the design window the factor is exactly 1).
    const float byPatient = Utils::multiResolutionScaleIn(patient, room.winSize) /
                            Utils::multiResolutionScaleIn(patient, Utils::kDesignWindow);
    const auto above = [&](float y) { return pp.y + Utils::getHeightAtDesign(y) * byPatient; };
    for (const auto& eye : eyes) {
        if (!helping::childCollision(patient, eye.mark, room.hand.tool())) continue;
        room.hand.tool()->setVisible(false);
        dropperMenuItem->setVisible(true);
        dropperMenuItem->setPosition(eye.from * pp.x, above(450));
        dropperMenuItem->run(act::moveTo(0.1, {eye.to * pp.x, above(350)}));
        // Only the big dropper (and the menus) answer until the fourth squeeze.
        room.layer.setTouchEnabled(false);
        eye.done = true;
    }
}

void EyeDropsTask::DroperClick() {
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
        room.layer.addChild(drop);
        // At the big dropper's lower left: its picture's, not its touch area's.
        const engine::Vec2 at = dropperMenuItem->position();
        const engine::Size box = Utils::pictureSize(dropperMenuItem);
        drop->setPosition(at.x - 0.5f * box.width + Utils::getWidth(30),
                          at.y - 0.5f * box.height + Utils::getHeight(10));
        drop->run(act::sequence(act::moveTo(0.1, drop->position()),
                                act::call([this, drop] { hideDropWater(drop); })));
        return;
    }
    if (dropArrow) dropArrow->setVisible(false);
    const engine::Size win = room.winSize;
    const engine::Vec2 away{win.width, -0.5f * win.height};
    if (leftEyeDone) leftEyeDropTarget->setPosition(away);
    if (rightEyeDone) rightEyeDropTarget->setPosition(away);
    if (finished()) {
        room.trays.handOver(*this);
        room.overlays.complete(*this);
    }
    dropCount = 0;
    room.trays.putBack(*this);
    room.layer.setTouchEnabled(true);
    dropperMenuItem->setVisible(false);
    room.hand.setToolInUse(false);
}

void EyeDropsTask::hideDropWater(engine::Sprite* drop) {
    // The drop stays in the scene, unseen.
    drop->setVisible(false);
}

}  // namespace game
