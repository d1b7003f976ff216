// The progress bar of a task that has one: made when the task starts showing progress, a step
// per stroke of the tool in hand, full and gone when the task finishes.

#include "engine/base/Log.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace {
constexpr int kProgressBarZ = 100;
}  // namespace

void TreatmentScene::createProgressBar() {
    fields_.put(progressBorder, newSprite("progressBorder.png"));
    progressBorder->setPosition(Utils::designPoint(384, 102.4f));
    addChild(progressBorder, kProgressBarZ);
    Utils::makeMultiResolution(progressBorder);

    fields_.put(progressBar, engine::ProgressTimer::create(newSprite("mainProgress.png")));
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
    const float step = currentTask_ ? currentTask_->progressStep() : 0.4f;
    progressBar->setPercentage(progressBar->percentage() + step);
}

void TreatmentScene::finishProgressBar() {
    if (!progressBorder) return;
    if (progressBar) progressBar->setPercentage(100);
    progressBorder->removeFromParent();
    progressBorder = nullptr;
    progressBar = nullptr;
}

}  // namespace game
