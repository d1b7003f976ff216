// The checklist: a chart over a dimmed room with one tick per finished task. Every opening
// builds it afresh from the completion flags; the close button only hides it.

#include <algorithm>

#include "engine/scene/Menu.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace {
// Left column tasks 1 to 5, right column 6 to 10. Task 5's row sits above task 4's: the chart
// lists them in that order.
constexpr engine::Vec2 kTickAt[10] = {{0.4f, 0.82f},  {0.4f, 0.7f},   {0.4f, 0.58f}, {0.4f, 0.3f},
                                      {0.4f, 0.45f},  {0.86f, 0.82f}, {0.86f, 0.7f}, {0.86f, 0.58f},
                                      {0.86f, 0.45f}, {0.86f, 0.3f}};
}  // namespace

bool TreatmentScene::taskFinished(int k) const {
    return k >= 1 && k <= static_cast<int>(tasks_.size()) && task(k).finished();
}

void TreatmentScene::btnCheckListClick() {
    if (checklistOpen) return;
    checklistOpen = true;

    const float W = winSize.width;
    const float H = winSize.height;
    // The overlay of an earlier opening stays hidden underneath; only this one shows.
    fields_.put(checklistOverlay, newSprite("microscope_transparent_bg.png"));
    Utils::makeFullSize(checklistOverlay);
    addChild(checklistOverlay);
    checklistOverlay->setPosition(0.5f * W, 0.5f * H);

    const engine::Size o = checklistOverlay->contentSize();
    fields_.put(checklistChart, newSprite("checklist-1.png"));
    checklistChart->setPosition(0.5f * o.width, 0.5f * o.height);
    // The overlay is stretched to the window; the chart keeps the shape it has on the design
    // window and is fitted to this one, so its round icons stay round on every window.
    const float fit = std::min(W / Utils::kDesignWindow.width, H / Utils::kDesignWindow.height);
    const float designX = Utils::kDesignWindow.width / o.width;
    const float designY = Utils::kDesignWindow.height / o.height;
    checklistChart->setScaleX(fit * (designX / (W / o.width)));
    checklistChart->setScaleY(fit * (designY / (H / o.height)));
    checklistOverlay->addChild(checklistChart);

    const engine::Size c = checklistChart->contentSize();
    engine::MenuItem* close = newItem(
        "cut_button.png", "cut_button.png", [this] { btnCrossTap(); }, "checklistCloseButton");
    close->setPosition(0.97f * c.width, 0.95f * c.height);
    // The chart is drawn small on a small phone; its close button stays a finger's size.
    Utils::growToFinger(close, checklistOverlay->scaleY() * checklistChart->scaleY());
    engine::Menu* menu = engine::Menu::create({close});
    menu->setPosition(0, 0);
    checklistChart->addChild(menu);

    for (size_t i = 0; i < taskTick.size(); ++i) {
        fields_.put(taskTick[i], newSprite("checklist_tick.png"));
        taskTick[i]->setPosition(kTickAt[i].x * c.width, kTickAt[i].y * c.height);
        taskTick[i]->setVisible(false);
        checklistChart->addChild(taskTick[i]);
    }

    // A finished task still holding the active flag hands it on here, if it is one of those
    // that leave it to the checklist; the others hand over themselves when they finish.
    for (const auto& t : tasks_)
        if (activeFlag(*t) && t->handsOverAtChecklist() && t->finished()) handOverTask(t->number());

    for (size_t i = 0; i < taskTick.size(); ++i)
        taskTick[i]->setVisible(taskFinished(static_cast<int>(i) + 1));
}

void TreatmentScene::btnCrossTap() {
    if (checklistOverlay) checklistOverlay->setVisible(false);
    checklistOpen = false;
}

}  // namespace game
