/*
 * Gives the syrup. pickUp hangs a new dose on the spoon and sets an arrow above the mouth; drag
 * waits until the spoon touches the mouth's hit area. Two timers then finish the work:
 * MedDrinkAnimation shrinks the dose, and RemoveMed hides the spoon and completes the task. pickUp
 * has to come first, since the animation runs on the dose it made.
 */
#include "game/treatment/MedicineTask.h"

#include "engine/scene/Action.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Nodes.h"
#include "game/support/ParentalGate.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Placement.h"
#include "game/treatment/ScenarioTable.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr ToolSpec kMedicineTool{10, "syrupButton", {"syrup_button.png"}, {"spoon.png"}, 12};
}  // namespace

MedicineTask::MedicineTask(RoomSeam& room) : Task(room, kMedicineTool) {}

void MedicineTask::declare(Fields& f) {
    f.at(Line::Hints, {node("medicineArrow", medicineArrow)});
    f.at(Line::Progress, {node("syrupDose", syrupDose)});
    f.at(Line::Done, {value("medicineDone", medicineDone)});
}

bool MedicineTask::pickUp() {
    // A fresh dose on every spoon.
    engine::Sprite* spoon = room.tool();
    room.fields().put(syrupDose, newSprite("dawa.png"));
    spoon->addChild(syrupDose);
    syrupDose->setAnchor({0.5f, 1.0f});
    syrupDose->setPosition(fractionOf(spoon, 0.18f, 0.85f));
    // Already in the patient's space, where the arrow is placed too, so it only needs raising.
    const engine::Vec2 mouth = room.mouth()->position();
    room.fields().put(
        medicineArrow,
        room.hintArrow(room.patient(), {mouth.x, mouth.y + Utils::getHeightAtDesign(50)}));
    return false;
}

void MedicineTask::drag(engine::Vec2) {
    engine::Sprite* patient = room.patient();
    if (!helping::childCollision(patient, room.mouth(), room.tool())) return;
    // No task follows this one.
    room.handOver(*this);
    if (medicineDone) return;
    room.changeEyebrowAndSmileToScared();
    const engine::Vec2 at = patient->position();
    const engine::Size box = patient->boundingBox().size;
    room.tool()->setPosition(at.x + 0.2f * box.width, at.y + 0.15f * box.height);
    // Touch stays off for 0.2 + 0.3 = 0.5, until RemoveMed turns it on; a further drag in that
    // time would start the drinking twice, as medicineDone is not set yet.
    room.layer().setTouchEnabled(false);
    room.layer().scheduleOnce("MedDrinkAnimation", 0.2, [this] { MedDrinkAnimation(); });
}

void MedicineTask::MedDrinkAnimation() {
    syrupDose->run(act::scaleTo(0.4, 0));
    room.layer().scheduleOnce("RemoveMed", 0.3, [this] { RemoveMed(); });
    helping::playSounds("medicine.mp3");
    room.showNextPatient();
}

void MedicineTask::RemoveMed() {
    room.tool()->setVisible(false);
    room.complete(*this);
    room.putBack(*this);
    room.layer().setTouchEnabled(true);
    if (medicineArrow) medicineArrow->setVisible(false);
    medicineDone = true;
    // The rating prompt leaves the game: with the app maker's gate on, it asks a grown-up first.
    if (room.scenario().ratingAfterMedicine)
        ParentalGate::guard(&room.layer(), [] { bridge::sendNone(msg::kShowRatingAlert); });
}

}  // namespace game
