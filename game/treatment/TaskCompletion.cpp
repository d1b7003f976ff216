// What every task shares when it ends: the hand-over of the due task, and the celebration (the
// completion star beside the task's button with its fireworks, the checklist button's jelly).

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/ParticleSystem.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr double kAdvanceWobble = 1.0;
constexpr int kFireworksZ = 100;
}  // namespace

void TreatmentScene::completeTask(engine::Sprite* button, engine::Layer* tray) {
    if (!button || !tray) {
        engine::log("completeTask: no button or tray; no star");
        return;
    }
    engine::Sprite* star = newSprite("complete_star.png", "completionStar");
    Utils::makeMultiResolution(star);
    tray->addChild(star);
    const engine::Vec2 at = button->position();
    star->setPosition(at.x + Utils::getWidth(40), at.y - Utils::getHeight(35));
    const float s = star->scale();
    star->run(act::sequence(act::scaleTo(0.1, 1.05f * s), act::scaleTo(0.2, s)));
    // The tray is at the origin while on screen, so the star's place is a scene point.
    FireWorks(star->position());
    helping::createJellyAnimationOnce(checklistButton);
}

void TreatmentScene::handOverTask(int k) {
    if (k >= 1 && k <= 4) {
        basicTaskActive[k - 1] = false;
        basicTaskActive[k] = true;
    } else if (k == 5) {
        basicTaskActive[4] = false;
        // The basic tasks are done: the Advance button calls for a press.
        scheduleEvery("advanceButtonAnim", kAdvanceWobble, [this] { advanceButtonAnim(); });
    } else if (k >= 6 && k <= 9) {
        advanceTaskActive[k - 6] = false;
        advanceTaskActive[k - 5] = true;
    } else if (k == 10) {
        advanceTaskActive[4] = false;
    } else {
        engine::log("handOverTask: no task %d", k);
    }
}

void TreatmentScene::FireWorks(engine::Vec2 point) {
    if (engine::ParticleSystem* fireworks =
            engine::ParticleSystem::create("pastelfirework.plist")) {
        fireworks->setName("fireworks");
        fireworks->setPosition(point);
        // The burst is tuned at the design size: it grows and shrinks with the room.
        fireworks->setScale(Utils::scaleOverDesign());
        addChild(fireworks, kFireworksZ);
    }
    helping::playSounds("zh_star_ding.mp3");
}

}  // namespace game
