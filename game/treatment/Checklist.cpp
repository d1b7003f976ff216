// The checklist: a chart over a dimmed room with one tick per finished task. Every opening
// builds it afresh from the completion flags; the close button only hides it.

#include <string>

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

template <size_t N>
bool all(const std::array<bool, N>& flags) {
    for (bool f : flags)
        if (!f) return false;
    return true;
}
}  // namespace

bool TreatmentScene::taskFinished(int k) const {
    switch (k) {
        case 1:
            return all(dirtCleared);
        case 2:
            return leftEyeDone && rightEyeDone;
        case 3:
            return teethDone;
        case 4:
            return all(germPicked);
        case 5:
            return nailsDone;
        case 6:
            return injectionDone;
        case 7:
            return stethoscopeDone;
        case 8:
            return iceDone;
        case 9:
            return dressingDone;
        case 10:
            return medicineDone;
        default:
            return false;
    }
}

void TreatmentScene::btnCheckListClick() {
    if (checklistOpen) return;
    checklistOpen = true;

    const float W = winSize.width;
    const float H = winSize.height;
    // The overlay of an earlier opening stays hidden underneath; only this one shows.
    checklistOverlay = newSprite("microscope_transparent_bg.png", "checklistOverlay");
    Utils::makeFullSize(checklistOverlay);
    addChild(checklistOverlay);
    checklistOverlay->setPosition(0.5f * W, 0.5f * H);

    const engine::Size o = checklistOverlay->contentSize();
    checklistChart = newSprite("checklist-1.png", "checklistChart");
    checklistChart->setPosition(0.5f * o.width, 0.5f * o.height);
    checklistOverlay->addChild(checklistChart);

    const engine::Size c = checklistChart->contentSize();
    engine::MenuItem* close = newItem(
        "cut_button.png", "cut_button.png", [this] { btnCrossTap(); }, "checklistCloseButton");
    close->setPosition(0.97f * c.width, 0.95f * c.height);
    engine::Menu* menu = engine::Menu::create({close});
    menu->setPosition(0, 0);
    checklistChart->addChild(menu);

    for (size_t i = 0; i < taskTick.size(); ++i) {
        taskTick[i] = newSprite("checklist_tick.png", "taskTick" + std::to_string(i + 1));
        taskTick[i]->setPosition(kTickAt[i].x * c.width, kTickAt[i].y * c.height);
        taskTick[i]->setVisible(false);
        checklistChart->addChild(taskTick[i]);
    }

    // A finished task still holding the active flag hands it on here. Only these three: the
    // other tasks hand over themselves when they finish.
    if (basicTaskActive[0] && taskFinished(1)) handOverTask(1);
    if (basicTaskActive[1] && taskFinished(2)) handOverTask(2);
    if (basicTaskActive[3] && taskFinished(4)) handOverTask(4);

    for (size_t i = 0; i < taskTick.size(); ++i)
        taskTick[i]->setVisible(taskFinished(static_cast<int>(i) + 1));
}

void TreatmentScene::btnCrossTap() {
    if (checklistOverlay) checklistOverlay->setVisible(false);
    checklistOpen = false;
}

}  // namespace game
