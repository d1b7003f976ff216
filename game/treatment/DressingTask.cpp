/*
 * Lets the player dress three wounds on the patient by dragging a tool over them. The build step
 * creates the wounds as sprites on the patient, and a pick-up points an arrow at the first. Each
 * drag tests the held tool against the wounds, lays a picture on those it touches and records them
 * in woundDressed. FadeOutCream then reads those flags and, once all are set, hands the task over
 * and completes it.
 */
#include "game/treatment/DressingTask.h"

#include "engine/scene/Actions.h"
#include "game/support/Flags.h"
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
// Both pictures come from columns of the scenario table, so button and tool can differ between
// scenarios.
constexpr ToolSpec kDressingTool{9,
                                 "bandageButton",
                                 {.column = &Scenario::bandageButtonImage},
                                 {.column = &Scenario::dressingToolImage},
                                 11};
// Among the patient's marks, over the mouth's hit area and under the germs.
constexpr int kWoundsPlace = 40;
constexpr std::array<const char*, 3> kBandages = {
    "character--bandage.png", "character--bandage-2.png", "character--bandage-3.png"};
constexpr const char* kCream = "rash-cream.png";
// Cream and wound fade together, each wound from its own placement.
constexpr std::array<double, 3> kCreamFade = {4.5, 4.0, 3.0};
}  // namespace

DressingTask::DressingTask(const RoomSeam& room) : Task(room, kDressingTool) {}

void DressingTask::declare(Fields& f) {
    f.at(Line::Props, kWoundsPlace, {nodes("woundCut", woundCut)});
    f.at(Line::Hints, {node("dressingArrow", dressingArrow)});
    f.at(Line::Progress, {value("woundDressed", woundDressed)});
    f.at(Line::Done, {value("dressingDone", dressingDone)});
    f.at(Line::Numbered, 1, {eachOf(woundCut)});
}

void DressingTask::build() {
    // The wounds exist only once this step has run; pickUp and drag use the pointers without a
    // null check.
    room.build.add(kWoundsPlace, [this] {
        struct Wound {
            const char* picture;
            float x, y, rotation;
        };
        // Places are fractions of the patient's picture. The order is shared by index with
        // kBandages, kCreamFade and woundDressed, so reorder them together.
        constexpr Wound kWounds[3] = {{"character--bandage-cut.png", 0.49f, 0.75f, 0},
                                      {"character--bandage-cut-2.png", 0.62f, 0.72f, -20},
                                      {"character--bandage-cut-3.png", 0.33f, 0.73f, 0}};
        engine::Sprite* patient = room.patient.sprite();
        for (size_t k = 0; k < woundCut.size(); ++k) {
            room.fields.put(woundCut[k],
                            addSprite(patient, kWounds[k].picture,
                                      fractionOf(patient, kWounds[k].x, kWounds[k].y)));
            woundCut[k]->setRotation(kWounds[k].rotation);
        }
    });
}

bool DressingTask::pickUp() {
    // Always the first wound, whichever are still open.
    const engine::Vec2 wound = woundCut[0]->position();
    room.fields.put(dressingArrow,
                    room.overlays.hintArrow(room.patient.sprite(),
                                            {wound.x, wound.y + Utils::getHeightAtDesign(50)}));
    // False lets Hand::touchBegan go on to the remaining tasks; true would end its loop.
    return false;
}

void DressingTask::drag(engine::Vec2) {
    engine::Sprite* patient = room.patient.sprite();
    engine::Sprite* tool = room.hand.tool();
    // Every movement over a wound lays one more picture, dressed already or not.
    for (size_t k = 0; k < woundCut.size(); ++k) {
        if (!helping::childCollision(patient, woundCut[k], tool)) continue;
        // The first wound sounds even after the task is done; the others only before.
        if (k == 0) helping::playDirect("bandage_place.mp3");
        // This also stops a movement that has just finished the task: with wounds 2 and 3 already
        // dressed and the tool over 1 and 2, wound 1 completes it and wound 2 gets no new picture.
        if (dressingDone) return;
        if (k > 0) helping::playDirect("bandage_place.mp3");
        // Set before FadeOutCream reads it. Touching the same wound again changes nothing here, so
        // only distinct wounds count.
        woundDressed[k] = true;
        tool->setVisible(false);
        const bool bandage = room.scenario.number == 1;
        engine::Sprite* dressing =
            newSprite(bandage ? kBandages[k] : kCream, withNumber("woundDressing%d", int(k) + 1));
        patient->addChild(dressing);
        dressing->setPosition(woundCut[k]->position());
        if (!bandage) {
            dressing->run(act::fadeOut(kCreamFade[k]));
            woundCut[k]->run(act::fadeOut(kCreamFade[k]));
        }
        FadeOutCream();
    }
}

// Despite its name it fades nothing. The dressingDone guard keeps the hand-over and completion to
// a single run.
void DressingTask::FadeOutCream() {
    if (dressingDone || !allSet(woundDressed)) return;
    room.trays.handOver(*this);
    dressingDone = true;
    room.overlays.complete(*this);
}

}  // namespace game
