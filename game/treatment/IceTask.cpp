#include "game/treatment/IceTask.h"

#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Hand.h"
#include "game/treatment/Overlays.h"
#include "game/treatment/Patient.h"
#include "game/treatment/Placement.h"
#include "game/treatment/Trays.h"

namespace game {

namespace {
constexpr ToolSpec kIceTool{8, "iceButton", {"ice_button.png"}, {"ice.png"}, 9};
// Among the patient's marks, over the germs, after the blanket.
constexpr int kFeverPlace = 70;
}  // namespace

IceTask::IceTask(const RoomSeam& room) : Task(room, kIceTool) {}

void IceTask::declare(Fields& f) {
    f.at(Line::Props, kFeverPlace, {node("iceFever", iceFever)});
    f.at(Line::Hints, {node("iceArrow", iceArrow)});
    f.at(Line::Progress, {value("iceBarCreated", iceBarCreated)});
    f.at(Line::Done, {value("iceDone", iceDone)});
    f.at(Line::Left, {value("iceFeverLeft", iceFeverLeft)});
}

void IceTask::build() {
    room.build.add(kFeverPlace, [this] {
        engine::Sprite* patient = room.patient.sprite();
        room.fields.put(iceFever,
                        addSprite(patient, "ice-fever.png", fractionOf(patient, 0.49f, 0.84f)));
        iceFever->setScale(iceFever->scale() / 1.5f);
    });
}

bool IceTask::pickUp() {
    if (iceDone) return true;
    const engine::Vec2 mark = iceFever->position();
    room.fields.put(iceArrow,
                    room.overlays.hintArrow(room.patient.sprite(),
                                            {mark.x, mark.y + Utils::getHeightAtDesign(50)}));
    return false;
}

void IceTask::drag(engine::Vec2 p) {
    // From the first movement on, the other tools wait for the fever to go.
    room.hand.setToolInUse(true);
    if (!iceBarCreated) {
        room.overlays.createProgressBar();
        iceBarCreated = true;
    }
    // Done: the mark is parked out of reach, and a finger aimed at it anyway (a script can
    // move off screen) must not complete the task again.
    if (iceDone) return;
    if (!helping::childCollision(room.patient.sprite(), iceFever, room.hand.tool())) return;
    room.overlays.progress();
    const int32_t n = iceFeverLeft;
    iceFeverLeft = n - 1;
    if (n > 0) {
        iceFever->setOpacity(static_cast<uint8_t>(n - 1));
        return;
    }
    room.trays.handOver(*this);
    room.hand.setToolInUse(false);
    iceFever->setVisible(false);
    room.overlays.FireWorks(p);
    // Far outside the patient, so later movements of the hidden pack find nothing.
    const engine::Size win = room.winSize;
    iceFever->setPosition(win.width, -0.5f * win.height);
    room.overlays.complete(*this);
    room.hand.tool()->setVisible(false);
    room.trays.putBack(*this);
    iceDone = true;
    room.overlays.finishProgressBar();
}

Task::Release IceTask::release(bool mine) {
    if (!mine) return Release::PutAway;
    // The arrow stays until the fever has gone; the pack stays on the patient until then.
    if (iceDone && iceArrow) {
        iceArrow->setVisible(false);
        room.hand.setToolInUse(false);
    }
    return iceDone ? Release::PutAway : Release::HoldsPlace;
}

}  // namespace game
