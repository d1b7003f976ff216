// Task 9, dressing the wounds: every wound the dressing tool touches gets its picture (a piece
// of bandage in scenario 1, cream elsewhere, where cream and wound then fade together) and the
// tool vanishes from under the finger; the third distinct wound completes the task.

#include <array>

#include "engine/scene/Action.h"
#include "engine/scene/Engine.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr std::array<const char*, 3> kBandages = {
    "character--bandage.png", "character--bandage-2.png", "character--bandage-3.png"};
constexpr const char* kCream = "rash-cream.png";
// Cream and wound fade together, each wound from its own placement.
constexpr std::array<double, 3> kCreamFade = {4.5, 4.0, 3.0};

void playPlace() {
    // Straight to the audio engine: this one ignores the sound switch.
    engine::Engine::current()->audio().playEffect("bandage_place.mp3", false);
}
}  // namespace

bool TreatmentScene::dressingPickUp() {
    // Always the first wound, whichever are still open.
    const engine::Vec2 wound = woundCut[0]->position();
    dressingArrow = hintArrow(patient, {wound.x, wound.y + Utils::getHeight(50)}, "dressingArrow");
    return false;
}

void TreatmentScene::dressingMove(engine::Vec2) {
    // Every movement over a wound lays one more picture, dressed already or not.
    for (size_t k = 0; k < woundCut.size(); ++k) {
        if (!helping::childCollision(patient, woundCut[k], currentTool)) continue;
        // The first wound sounds even after the task is done; the others only before.
        if (k == 0) playPlace();
        if (dressingDone) return;
        if (k > 0) playPlace();
        woundDressed[k] = true;
        currentTool->setVisible(false);
        const bool bandage = scenario.number == 1;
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

void TreatmentScene::FadeOutCream() {
    if (dressingDone || !woundDressed[0] || !woundDressed[1] || !woundDressed[2]) return;
    handOverTask(9);
    dressingDone = true;
    completeTask(bandageButton, advanceTray);
}

}  // namespace game
