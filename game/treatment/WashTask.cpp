/*
 * Rubs four dirt spots off the patient with the wash tool. Each movement goes through the spots,
 * and every one under the tool loses a step of its count, which is also its opacity, until it is
 * cleared and moved away. When all are cleared, the next movement hands over to the next task,
 * shows the completion and finishes the progress bar. washCompleted, set at that point, is also
 * what lets a release put the tool away.
 */
#include "game/treatment/WashTask.h"

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ServiceAccess.h"
#include "game/support/Flags.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Hand.h"
#include "game/treatment/Overlays.h"
#include "game/treatment/Patient.h"
#include "game/treatment/Placement.h"
#include "game/treatment/ScenarioTable.h"
#include "game/treatment/Trays.h"

namespace game {

namespace {
// The two pictures are given as columns of the scenario table, so each scenario can show its own
// wash tool.
constexpr ToolSpec kWashTool{1,
                             "foamButton",
                             {.column = &Scenario::foamButtonImage},
                             {.column = &Scenario::washToolImage},
                             1};
// The last of the patient's marks, over all the others, after the trays.
constexpr int kFoamPlace = 90;
}  // namespace

WashTask::WashTask(const RoomSeam& room) : Task(room, kWashTool) {}

void WashTask::declare(Fields& f) {
    f.at(Line::Props, kFoamPlace, {nodes("foamDirt", foamDirt)});
    f.at(Line::Hints, {node("washArrow", washArrow)});
    f.at(Line::Release, 5, {value("washCompleted", washCompleted)});
    f.at(Line::Progress,
         {value("washBarCreated", washBarCreated), value("washBarRemoved", washBarRemoved)});
    f.at(Line::Done, {value("dirtCleared", dirtCleared)});
    f.at(Line::Left, {value("dirtLeft", dirtLeft)});
    f.at(Line::Numbered, 3, {eachOf(foamDirt)});
}

void WashTask::build() {
    room.build.add(kFoamPlace, [this] {
        struct Spot {
            const char* picture;
            float x, y;
        };
        // Spots 1 and 2 share a point; spot 1 lies under spot 2, turned and smaller.
        constexpr Spot kSpots[4] = {{"dirt-foam-1.png", 0.48f, 0.8f},
                                    {"dirt-foam-2.png", 0.48f, 0.8f},
                                    {"dirt-foam-2.png", 0.33f, 0.7f},
                                    {"dirt-foam-1.png", 0.5f, 0.7f}};
        engine::Sprite* patient = room.patient.sprite();
        for (size_t k = 0; k < foamDirt.size(); ++k)
            room.fields.put(foamDirt[k], addSprite(patient, kSpots[k].picture,
                                                   fractionOf(patient, kSpots[k].x, kSpots[k].y)));
        foamDirt[0]->setRotation(50);
        foamDirt[0]->setScale(foamDirt[0]->scale() * 0.7f);
    });
}

// True as soon as the last spot goes, while washCompleted waits for the movement after it; between
// the two the work is done but not yet announced.
bool WashTask::finished() const {
    return allSet(dirtCleared);
}

// A return of true comes before any bubbles or arrow are made; false means the tool is ready to
// rub.
bool WashTask::pickUp() {
    // Every spot already clean (say the last went during a drag): the eye drops are due.
    if (finished()) {
        room.trays.handOver(*this);
        return true;
    }
    engine::Sprite* tool = room.hand.tool();
    // The bubbles travel with the sponge, behind it.
    if (engine::ParticleSystem* bubbles =
            engine::ParticleSystem::create(*engine::currentContext(), "bubbleparticle.plist")) {
        bubbles->setName("bubbles");
        bubbles->setPosition(fractionOf(tool, 0.5f, 0.5f));
        tool->addChild(bubbles, -1);
    }
    // The arrow is placed from the first spot, in the patient's coordinates, and is what hint()
    // returns from then on.
    const engine::Vec2 spot = foamDirt[0]->position();
    room.fields.put(washArrow,
                    room.overlays.hintArrow(room.patient.sprite(),
                                            {spot.x, spot.y + Utils::getHeightAtDesign(50)}));
    return false;
}

void WashTask::drag(engine::Vec2 p) {
    // Set again on each movement; release clears it once the wash is complete.
    room.hand.setToolInUse(true);
    if (finished()) {
        room.trays.handOver(*this);
        if (washCompleted) return;
        room.overlays.complete(*this);
        washCompleted = true;
        // The bar is sure to exist by now: drag clears spots only after the step below that
        // creates it.
        if (washBarRemoved) return;
        room.overlays.finishProgressBar();
        washBarRemoved = true;
        return;
    }
    if (!washBarCreated) {
        room.overlays.createProgressBar();
        washBarCreated = true;
    }
    // One movement can rub several spots. The first two share a point, so they usually fade
    // together, and progress() is called once for each spot touched.
    for (size_t k = 0; k < foamDirt.size(); ++k) {
        engine::Sprite* spot = foamDirt[k];
        if (!helping::childCollision(room.patient.sprite(), spot, room.hand.tool())) continue;
        room.overlays.progress();
        const int32_t n = dirtLeft[k];
        dirtLeft[k] = n - 1;
        // n is the count before this rub. From 255, the rub with n = 1 leaves opacity 0, and the
        // next, with n = 0, clears the spot: 256 rubs in all.
        if (n >= -4 && n <= 0) {
            // Used up: gone for good, off the picture, and the later spots wait for the next
            // movement.
            spot->setVisible(false);
            room.overlays.FireWorks(p);
            dirtCleared[k] = true;
            const engine::Size win = room.winSize;
            // The loop doesn't check dirtCleared, so this move is what stops further rubs from
            // counting the spot down and drawing progress from it.
            spot->setPosition(0.5f * win.width, -0.5f * win.height);
            return;
        }
        spot->setOpacity(static_cast<uint8_t>(n - 1));
    }
}

// It asks washCompleted, not finished(): let go right after the last spot, the sponge still waits
// in place for the movement that completes the task.
Task::Release WashTask::release(bool mine) {
    if (!mine) return Release::PutAway;
    // Work left: the sponge waits where it is, in its button's place the empty slot.
    if (!washCompleted) return Release::HoldsPlace;
    room.hand.setToolInUse(false);
    return Release::PutAway;
}

}  // namespace game
