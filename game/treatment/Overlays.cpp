#include "game/treatment/Overlays.h"

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ServiceAccess.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Placement.h"
#include "game/treatment/ScenarioTable.h"
#include "game/treatment/StateLine.h"
#include "game/treatment/Trays.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr int kChartZ = 100;
constexpr int kFireworksZ = 100;
constexpr double kNextPatientWobble = 1.3;
}  // namespace

Overlays::Overlays(engine::Layer& layer, Fields& fields, const engine::Size& winSize,
                   const RoomTasks& tasks, Trays& trays, Hand& hand)
    : layer_(layer),
      fields_(fields),
      winSize_(winSize),
      tasks_(tasks),
      trays_(trays),
      hand_(hand) {}

void Overlays::declareFields() {
    Fields& f = fields_;
    f.at(
        Line::Controls, kMainMenuOrder,
        {node("checklistButton", checklistButton_), node("nextPatientButton", nextPatientButton_)});
    f.at(Line::Overlays,
         {node("diagnosisChart", diagnosisChart_), node("continueButton", continueButton_),
          node("progressBorder", progressBorder_), node("progressBar", progressBar_),
          node("checklistOverlay", checklistOverlay_), node("checklistChart", checklistChart_),
          nodes("taskTick", taskTick_), value("checklistOpen", checklistOpen_)});
}

// --- the build ---------------------------------------------------------------------------------

void Overlays::makeButtons(std::function<void()> nextPatient) {
    fields_.put(nextPatientButton_,
                newItem("next_patient_button.png", "next_patient_button_hover.png",
                        std::move(nextPatient)));
    nextPatientButton_->setVisible(false);
    fields_.put(checklistButton_, newItem("checklist_button.png", "checklist_button_hover.png",
                                          [this] { btnCheckListClick(); }));
    Utils::makeMultiResolution(checklistButton_);
    Utils::makeMultiResolution(nextPatientButton_);
    // They stand near the edge by fractions of the width: sized by it, they keep the design's
    // margin on narrow windows.
    Utils::fitToWidth(checklistButton_);
    Utils::fitToWidth(nextPatientButton_);
}

void Overlays::placeButtons() {
    checklistButton_->setPosition(Utils::designPoint(652.8f, 327.68f));
    nextPatientButton_->setPosition(Utils::designPoint(652.8f, 184.32f));
}

void Overlays::buildChart(const Scenario& scenario) {
    const float W = winSize_.width;
    const float H = winSize_.height;
    fields_.put(diagnosisChart_, newSprite(scenario.chartImage));
    Utils::makeMultiResolution(diagnosisChart_);
    // On a phone narrower than 9:16 (9:19.5, 9:20) the adapted chart is wider than the window:
    // it would be cut at both edges and, sent to 1.48 W, still show a strip at the right edge
    // all game. It is fitted to 0.96 of the width there, the share that leaves its exit just
    // past the edge; wider windows keep the scale they had (9:16 gives it 0.93).
    Utils::fitBoardToWidth(diagnosisChart_);
    layer_.addChild(diagnosisChart_, kChartZ);
    diagnosisChart_->setPosition(1.5f * W, 0.5f * H);
    fields_.put(continueButton_, newItem("continue_button.png", "continue_button.png",
                                         [this] { btnContinueClick(); }));
    // The chart is adapted to the window already: the button keeps the proportion to it that
    // it has at the design size rather than being adapted a second time.
    const float continueScale =
        Utils::multiResolutionScaleIn(continueButton_, Utils::kDesignWindow);
    Utils::makeMultiResolution(continueButton_);
    continueButton_->setScale(continueScale);
    engine::Menu* chartMenu = engine::Menu::create({continueButton_});
    chartMenu->setPosition(0, 0);
    diagnosisChart_->addChild(chartMenu);
    // Just below the chart's lower edge.
    continueButton_->setPosition(fractionOf(diagnosisChart_, 0.5f, -0.01f));

    layer_.scheduleOnce("ChartAnimation", 1.5, [this] { ChartAnimation(); });
}

// --- the chart ---------------------------------------------------------------------------------

void Overlays::ChartAnimation() {
    const float W = winSize_.width;
    const float H = winSize_.height;
    diagnosisChart_->run(act::sequence(act::moveTo(0.1, {0.47f * W, 0.5f * H}),
                                       act::moveTo(0.1, {0.5f * W, 0.5f * H})));
}

void Overlays::btnContinueClick() {
    const float W = winSize_.width;
    const float H = winSize_.height;
    diagnosisChart_->run(act::sequence(act::moveTo(0.1, {0.48f * W, 0.5f * H}),
                                       act::moveTo(0.1, {1.48f * W, 0.5f * H})));
    // From now on the room takes touches.
    layer_.setTouchEnabled(true);
}

// --- shared effects ----------------------------------------------------------------------------

engine::Sprite* Overlays::hintArrow(engine::Node* parent, engine::Vec2 at) {
    engine::Sprite* arrow = newSprite("pd_work_todo_arrow.png");
    parent->addChild(arrow);
    arrow->setPosition(at);
    const float s = arrow->scale();
    arrow->run(act::forever(act::sequence(act::scaleTo(0.5, 0.9f * s), act::scaleTo(0.5, s))));
    return arrow;
}

void Overlays::FireWorks(engine::Vec2 point) {
    if (engine::ParticleSystem* fireworks =
            engine::ParticleSystem::create(*engine::currentContext(), "pastelfirework.plist")) {
        fireworks->setName("fireworks");
        fireworks->setPosition(point);
        // The burst is tuned at the design size: it grows and shrinks with the room.
        fireworks->setScale(Utils::scaleOverDesign());
        layer_.addChild(fireworks, kFireworksZ);
    }
    helping::playSounds("zh_star_ding.mp3");
}

void Overlays::complete(const Task& task) {
    completeTask(task.button, trays_.trayOf(task));
}

void Overlays::completeTask(engine::Sprite* button, engine::Layer* tray) {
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
    helping::createJellyAnimationOnce(checklistButton_);
}

void Overlays::showNextPatient() {
    nextPatientButton_->setVisible(true);
    layer_.scheduleEvery("btnNextAnim", kNextPatientWobble, [this] { btnNextAnim(); });
}

void Overlays::btnNextAnim() {
    helping::createJellyAnimationOnce(nextPatientButton_);
}

}  // namespace game
