// The checklist: a chart over a dimmed room with one tick per finished task. Every opening
// builds it afresh from the completion flags; the close button only hides it.

#include <algorithm>

#include "engine/scene/Menu.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/treatment/Overlays.h"
#include "game/treatment/Trays.h"

namespace game {

namespace {
// Left column tasks 1 to 5, right column 6 to 10. Task 5's row sits above task 4's: the chart
// lists them in that order.
constexpr engine::Vec2 kTickAt[10] = {{0.4f, 0.82f},  {0.4f, 0.7f},   {0.4f, 0.58f}, {0.4f, 0.3f},
                                      {0.4f, 0.45f},  {0.86f, 0.82f}, {0.86f, 0.7f}, {0.86f, 0.58f},
                                      {0.86f, 0.45f}, {0.86f, 0.3f}};
}  // namespace

void Overlays::btnCheckListClick() {
    if (checklistOpen_) return;
    checklistOpen_ = true;

    const float W = winSize_.width;
    const float H = winSize_.height;
    // The overlay of an earlier opening stays hidden underneath; only this one shows.
    fields_.put(checklistOverlay_, newSprite("microscope_transparent_bg.png"));
    Utils::makeFullSize(checklistOverlay_);
    layer_.addChild(checklistOverlay_);
    checklistOverlay_->setPosition(0.5f * W, 0.5f * H);

    const engine::Size o = checklistOverlay_->contentSize();
    fields_.put(checklistChart_, newSprite("checklist-1.png"));
    checklistChart_->setPosition(0.5f * o.width, 0.5f * o.height);
    // The overlay is stretched to the window; the chart keeps the shape it has on the design
    // window and is fitted to this one, so its round icons stay round on every window.
    const float fit = std::min(W / Utils::kDesignWindow.width, H / Utils::kDesignWindow.height);
    const float designX = Utils::kDesignWindow.width / o.width;
    const float designY = Utils::kDesignWindow.height / o.height;
    checklistChart_->setScaleX(fit * (designX / (W / o.width)));
    checklistChart_->setScaleY(fit * (designY / (H / o.height)));
    checklistOverlay_->addChild(checklistChart_);

    const engine::Size c = checklistChart_->contentSize();
    engine::MenuItem* close = newItem(
        "cut_button.png", "cut_button.png", [this] { btnCrossTap(); }, "checklistCloseButton");
    close->setPosition(0.97f * c.width, 0.95f * c.height);
    // The chart is drawn small on a small phone; its close button stays a finger's size.
    Utils::growToFinger(close, checklistOverlay_->scaleY() * checklistChart_->scaleY());
    engine::Menu* menu = engine::Menu::create({close});
    menu->setPosition(0, 0);
    checklistChart_->addChild(menu);

    for (size_t i = 0; i < taskTick_.size(); ++i) {
        fields_.put(taskTick_[i], newSprite("checklist_tick.png"));
        taskTick_[i]->setPosition(kTickAt[i].x * c.width, kTickAt[i].y * c.height);
        taskTick_[i]->setVisible(false);
        checklistChart_->addChild(taskTick_[i]);
    }

    // A finished task still holding the active flag hands it on here, if it is one of those
    // that leave it to the checklist; the others hand over themselves when they finish.
    for (const auto& t : tasks_)
        if (trays_.isDue(*t) && t->handsOverAtChecklist() && t->finished()) trays_.handOver(*t);

    for (size_t i = 0; i < taskTick_.size(); ++i)
        taskTick_[i]->setVisible(i < tasks_.size() && tasks_[i]->finished());
}

void Overlays::btnCrossTap() {
    if (checklistOverlay_) checklistOverlay_->setVisible(false);
    checklistOpen_ = false;
}

}  // namespace game
