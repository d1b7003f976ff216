// Task 1, the wash: the sponge (or towel) rubs the four dirt spots off the face. Each rub fades
// a spot by one step of its opacity; a spot used up leaves with a firework. The completion
// waits for the next movement after the last spot, wherever the tool is by then.

#include <cstdint>

#include "engine/scene/ParticleSystem.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace {
bool allOf(const std::array<bool, 4>& a) {
    return a[0] && a[1] && a[2] && a[3];
}
}  // namespace

bool TreatmentScene::washPickUp() {
    // Every spot already clean (say the last went during a drag): the eye drops are due.
    if (allOf(dirtCleared)) {
        handOverTask(1);
        return true;
    }
    // The bubbles travel with the sponge, behind it.
    if (engine::ParticleSystem* bubbles = engine::ParticleSystem::create("bubbleparticle.plist")) {
        bubbles->setName("bubbles");
        const engine::Size t = currentTool->contentSize();
        bubbles->setPosition(0.5f * t.width, 0.5f * t.height);
        currentTool->addChild(bubbles, -1);
    }
    const engine::Vec2 spot = foamDirt[0]->position();
    washArrow = hintArrow(patient, {spot.x, spot.y + Utils::getHeight(50)}, "washArrow");
    return false;
}

void TreatmentScene::washMove(engine::Vec2 p) {
    toolInUse = true;
    if (allOf(dirtCleared)) {
        handOverTask(1);
        if (washCompleted) return;
        completeTask(foamButton, basicTray);
        washCompleted = true;
        if (washBarRemoved) return;
        finishProgressBar();
        washBarRemoved = true;
        return;
    }
    if (!washBarCreated) {
        createProgressBar();
        washBarCreated = true;
    }
    for (size_t k = 0; k < foamDirt.size(); ++k) {
        engine::Sprite* spot = foamDirt[k];
        if (!helping::childCollision(patient, spot, currentTool)) continue;
        progress();
        const int32_t n = dirtLeft[k];
        dirtLeft[k] = n - 1;
        if (n >= -4 && n <= 0) {
            // Used up: gone for good, off the picture, and the later spots wait for the next
            // movement.
            spot->setVisible(false);
            FireWorks(p);
            dirtCleared[k] = true;
            spot->setPosition(0.5f * winSize.width, -0.5f * winSize.height);
            return;
        }
        spot->setOpacity(static_cast<uint8_t>(n - 1));
    }
}

}  // namespace game
