// What every task shares when it ends or makes progress: the completion star with fireworks,
// the hand-over of the active task, the progress bar, and small effects the tasks call (the
// heartbeat, touch back on after a zoom screen, the next-patient wobble).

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
constexpr int kOverlayZ = 100;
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

void TreatmentScene::createProgressBar() {
    progressBorder = newSprite("progressBorder.png", "progressBorder");
    progressBorder->setPosition(Utils::designPoint(384, 102.4f));
    addChild(progressBorder, kOverlayZ);
    Utils::makeMultiResolution(progressBorder);

    progressBar = engine::ProgressTimer::create(newSprite("mainProgress.png"));
    progressBar->setName("progressBar");
    progressBar->setType(engine::ProgressTimer::Type::Bar);
    progressBar->setBarChangeRate({1, 0});
    progressBar->setMidpoint({0, 0});  // fills left to right
    progressBar->setAnchor({0.5f, 0.5f});
    const engine::Size b = progressBorder->contentSize();
    progressBar->setPosition(0.5f * b.width, 0.5f * b.height);
    progressBorder->addChild(progressBar, 1);
    progressBar->setPercentage(0);
}

void TreatmentScene::progress() {
    if (!progressBar) {
        engine::log("progress: no progress bar");
        return;
    }
    // Washing takes many small strokes; the other tools fewer, bigger ones.
    const float step = currentTool && currentTool->tag() == 1 ? 0.1f : 0.4f;
    progressBar->setPercentage(progressBar->percentage() + step);
}

void TreatmentScene::finishProgressBar() {
    if (!progressBorder) return;
    if (progressBar) progressBar->setPercentage(100);
    progressBorder->removeFromParent();
    progressBorder = nullptr;
    progressBar = nullptr;
}

void TreatmentScene::FireWorks(engine::Vec2 point) {
    if (engine::ParticleSystem* fireworks =
            engine::ParticleSystem::create("pastelfirework.plist")) {
        fireworks->setName("fireworks");
        fireworks->setPosition(point);
        addChild(fireworks, kOverlayZ);
    }
    helping::playSounds("zh_star_ding.mp3");
}

void TreatmentScene::HeartAnimation() {
    const float s = heart->scale();
    // Back to the resting scale at the end, so beats that overlap never make the heart grow.
    heart->run(act::sequence(act::scaleTo(0.2, 1.2f * s), act::scaleTo(0.2, s),
                             act::call([this] { heart->setScale(heartScale); })));
}

void TreatmentScene::EnableTouch() {
    setTouchEnabled(true);
    if (currentTool) currentTool->setVisible(false);
}

void TreatmentScene::btnNextAnim() {
    helping::createJellyAnimationOnce(nextPatientButton);
}

}  // namespace game
