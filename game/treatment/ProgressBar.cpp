// The progress bar of a task that has one: made when the task starts showing progress, a step
// per stroke of the tool in hand, full and gone when the task finishes.

#include "engine/base/Log.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/treatment/Hand.h"
#include "game/treatment/Overlays.h"

namespace game {

namespace {
constexpr int kProgressBarZ = 100;
}  // namespace

void Overlays::createProgressBar() {
    fields_.put(progressBorder_, newSprite("progressBorder.png"));
    progressBorder_->setPosition(Utils::designPoint(384, 102.4f));
    layer_.addChild(progressBorder_, kProgressBarZ);
    Utils::makeMultiResolution(progressBorder_);

    fields_.put(progressBar_, engine::ProgressTimer::create(newSprite("mainProgress.png")));
    progressBar_->setType(engine::ProgressTimer::Type::Bar);
    progressBar_->setBarChangeRate({1, 0});
    progressBar_->setMidpoint({0, 0});  // fills left to right
    progressBar_->setAnchor({0.5f, 0.5f});
    const engine::Size b = progressBorder_->contentSize();
    progressBar_->setPosition(0.5f * b.width, 0.5f * b.height);
    progressBorder_->addChild(progressBar_, 1);
    progressBar_->setPercentage(0);
}

void Overlays::progress() {
    if (!progressBar_) {
        engine::log("progress: no progress bar");
        return;
    }
    const Task* held = hand_.task();
    const float step = held ? held->progressStep() : 0.4f;
    progressBar_->setPercentage(progressBar_->percentage() + step);
}

void Overlays::finishProgressBar() {
    if (!progressBorder_) return;
    if (progressBar_) progressBar_->setPercentage(100);
    progressBorder_->removeFromParent();
    progressBorder_ = nullptr;
    progressBar_ = nullptr;
}

}  // namespace game
