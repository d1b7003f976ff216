/*
 * Gives the patient a spoon of syrup and ends the treatment. pickUp puts a new dose on the spoon
 * and an arrow over the mouth; a drag that touches the mouth turns touch off, parks the spoon and
 * schedules MedDrinkAnimation, which in turn schedules RemoveMed. RemoveMed completes the task,
 * turns touch back on and sets medicineDone, which keeps a later spoon from playing it all again.
 */
#include "game/treatment/MedicineTask.h"

#include "engine/scene/Actions.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Nodes.h"
#include "game/support/ParentalGate.h"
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
constexpr ToolSpec kMedicineTool{10, "syrupButton", {"syrup_button.png"}, {"spoon.png"}, 12};
}  // namespace

MedicineTask::MedicineTask(const RoomSeam& room) : Task(room, kMedicineTool) {}

void MedicineTask::declare(Fields& f) {
    f.at(Line::Hints, {node("medicineArrow", medicineArrow)});
    f.at(Line::Progress, {node("syrupDose", syrupDose)});
    f.at(Line::Done, {value("medicineDone", medicineDone)});
}

bool MedicineTask::pickUp() {
    // A fresh dose on every spoon.
    engine::Sprite* spoon = room.hand.tool();
    room.fields.put(syrupDose, newSprite("dawa.png"));
    spoon->addChild(syrupDose);
    // Anchored at the middle of its top edge, the dose hangs down from the point set on the next
    // line.
    syrupDose->setAnchor({0.5f, 1.0f});
    syrupDose->setPosition(fractionOf(spoon, 0.18f, 0.85f));
    const engine::Vec2 mouth = room.patient.mouth()->position();
    // The mouth is a child of the patient sprite, so its position is already in the space the
    // arrow is placed in.
    room.fields.put(medicineArrow,
                    room.overlays.hintArrow(room.patient.sprite(),
                                            {mouth.x, mouth.y + Utils::getHeightAtDesign(50)}));
    return false;
}

void MedicineTask::drag(engine::Vec2) {
    engine::Sprite* patient = room.patient.sprite();
    if (!helping::childCollision(patient, room.patient.mouth(), room.hand.tool())) return;
    // No task follows this one.
    room.trays.handOver(*this);
    // Checked after the hand-over, so a spoon brought to the mouth once the task is done still
    // hands over but earns no second star.
    if (medicineDone) return;
    room.patient.changeEyebrowAndSmileToScared();
    const engine::Vec2 at = patient->position();
    const engine::Size box = patient->boundingBox().size;
    room.hand.tool()->setPosition(at.x + 0.2f * box.width, at.y + 0.15f * box.height);
    room.layer.setTouchEnabled(false);
    room.layer.scheduleOnce("MedDrinkAnimation", 0.2, [this] { MedDrinkAnimation(); });
}

void MedicineTask::MedDrinkAnimation() {
    syrupDose->run(act::scaleTo(0.4, 0));
    // The spoon goes 0.3 s into the 0.4 s shrink, so the syrup, its child, vanishes with it at
    // about three quarters of the way. That is 0.5 s after the mouth was touched.
    room.layer.scheduleOnce("RemoveMed", 0.3, [this] { RemoveMed(); });
    helping::playSounds("medicine.mp3");
    room.overlays.showNextPatient();
}

void MedicineTask::RemoveMed() {
    room.hand.tool()->setVisible(false);
    room.overlays.complete(*this);
    room.trays.putBack(*this);
    // No zoom screen was opened here, so there is no sendZoomAway to bring touch back; without
    // this line the room would stay deaf after the medicine.
    room.layer.setTouchEnabled(true);
    if (medicineArrow) medicineArrow->setVisible(false);
    medicineDone = true;
    // The rating prompt leaves the game: with the app maker's gate on, it asks a grown-up first.
    if (room.scenario.ratingAfterMedicine)
        ParentalGate::guard(&room.layer, [] { bridge::sendNone(msg::kShowRatingAlert); });
}

}  // namespace game
