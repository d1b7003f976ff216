/*
 * Holds the order of the tasks and moves the two trays that carry their tool buttons. One number,
 * due_, says which task is next, and ten bits in armed_ say which buttons may be taken. Finishing
 * a task moves due_ on; after the fifth, the Advance button wobbles until a press brings in the
 * second tray. The build must run as makeSwitchButtons, buildTrays, place, settle, because each
 * step uses sprites, points or scales left by the earlier ones, and a switch relies on the homes
 * and scales they record.
 */
#include "game/treatment/Trays.h"

#include "engine/scene/Actions.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/StateLine.h"
#include "game/treatment/TrayPlaces.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr double kSwitchTime = 0.5;
constexpr int kFrontZ = 100;
constexpr int kBackZ = 99;
constexpr double kAdvanceWobble = 1.0;
// Tied to five tasks per tray: the 5s in armedFlags, handOver and btnAdvanceClick must change with
// it.
constexpr int kFirstAdvanced = 6;

engine::IntervalPtr toFront(engine::Vec2 at, float fullScale) {
    return act::spawn(act::moveTo(kSwitchTime, at), act::scaleTo(kSwitchTime, fullScale));
}

engine::IntervalPtr toBack(engine::Vec2 at, const engine::Node* button) {
    return act::spawn(act::moveTo(kSwitchTime, at),
                      act::scaleTo(kSwitchTime, kBackTabScale * button->scale()));
}
}  // namespace

Trays::Trays(engine::Layer& layer, Fields& fields, const engine::Size& winSize,
             const RoomTasks& tasks)
    : layer_(layer), fields_(fields), winSize_(winSize), tasks_(tasks) {}

void Trays::declareFields() {
    Fields& f = fields_;
    f.at(Line::Controls, kMainMenuOrder,
         {node("basicButton", basicButton_), node("advanceButton", advanceButton_)});
    f.at(Line::Controls, kTraysOrder,
         {node("basicTray", basicTray_), node("advanceTray", advanceTray_)});
    f.at(Line::Controls, kTrayPlacesOrder,
         {node("emptySlot", emptySlot_), value("basicTrayHome", basicTrayHome_),
          value("advanceTrayHome", advanceTrayHome_), value("basicButtonScale", basicButtonScale_),
          value("advanceButtonScale", advanceButtonScale_)});
    // The four flag lists have no storage of their own; they are worked out from due_ and armed_.
    // The computed fields copy this helper because the local one is gone when declareFields
    // returns.
    const auto flags = [](const std::array<bool, 5>& a) { return fieldjson::of(a); };
    f.at(Line::Flow,
         {value("buttonsMoving", buttonsMoving_), value("advanceTrayShown", advanceTrayShown_),
          value("basicTrayShown", basicTrayShown_),
          computed("basicTaskActive", [this, flags] { return flags(dueFlags(false)); }),
          computed("basicToolArmed", [this, flags] { return flags(armedFlags(false)); }),
          computed("advanceTaskActive", [this, flags] { return flags(dueFlags(true)); }),
          computed("advanceToolArmed", [this, flags] { return flags(armedFlags(true)); })});
}

// At most one flag is set. With due_ = 7 the advanced list has only index 1 set, since 6 + 1 = 7,
// and the basic list is all false.
std::array<bool, 5> Trays::dueFlags(bool advanced) const {
    std::array<bool, 5> out{};
    for (int i = 0; i < 5; ++i)
        out[i] = due_ == (advanced ? kFirstAdvanced : 1) + i;
    return out;
}

// Bits 0 to 4 belong to the basic tray and 5 to 9 to the advanced one, so advanced index 2 reads
// bit 7, which is task 8.
std::array<bool, 5> Trays::armedFlags(bool advanced) const {
    std::array<bool, 5> out{};
    for (size_t i = 0; i < 5; ++i)
        out[i] = armed_[(advanced ? 5 : 0) + i];
    return out;
}

bool Trays::armed(const Task& task) const {
    return armed_[static_cast<size_t>(task.number() - 1)];
}

void Trays::disarm(const Task& task) {
    armed_.reset(static_cast<size_t>(task.number() - 1));
}

// Takes the task's word that it is finished and does not check that it was due. Task 3 makes 4
// due; tasks 5 and 10 have no successor here, and task 6 becomes due only through btnAdvanceClick.
// A late call for 5 while 6 is due leaves 6 in place.
void Trays::handOver(const Task& task) {
    const int k = task.number();
    if (k % 5 != 0) {
        due_ = k + 1;
        return;
    }
    // The last task of a tray: none is due after it.
    if (due_ == k) due_ = kNoTask;
    // The basic tasks are done: the Advance button calls for a press.
    if (k == 5)
        layer_.scheduleEvery("advanceButtonAnim", kAdvanceWobble, [this] { advanceButtonAnim(); });
}

engine::Layer* Trays::trayOf(const Task& task) const {
    return task.advanced() ? advanceTray_ : basicTray_;
}

void Trays::putBack(const Task& task) {
    task.button->setVisible(true);
    emptySlot_->setVisible(false);
}

// --- the switch --------------------------------------------------------------------------------

void Trays::BtnBasicClick() {
    // The way back is open only while a basic task is due.
    if (!basicDue() || buttonsMoving_ || basicTrayShown_) return;
    basicTrayShown_ = true;
    advanceTrayShown_ = false;
    switchTrays(true);
}

void Trays::btnAdvanceClick() {
    // Any press ends the wobble, even one that is ignored.
    layer_.unschedule("advanceButtonAnim");
    if (basicDue() || buttonsMoving_ || advanceTrayShown_) return;
    due_ = kFirstAdvanced;
    // The advanced tools start over: only the first may be taken.
    for (size_t i = 5; i < 10; ++i)
        armed_.set(i, i == 5);
    // A wobble still under way would end after the switch and leave the front button small.
    advanceButton_->stopAllActions();
    ButtonMoveAnimation();
}

// Makes no checks of its own: the caller must have ruled out a running switch and set the due
// task.
void Trays::ButtonMoveAnimation() {
    advanceTrayShown_ = true;
    basicTrayShown_ = false;
    switchTrays(false);
}

// Expects the shown flags to be set already. The buttonsMoving_ flag turns away presses for the
// half second of the slide; a second switch in that time would have toBack measure a half-scaled
// button.
void Trays::switchTrays(bool toBasic) {
    buttonsMoving_ = true;
    engine::Layer* in = toBasic ? basicTray_ : advanceTray_;
    engine::Layer* out = toBasic ? advanceTray_ : basicTray_;
    // The leaving tray parks half a window to the left at its own height, for example at x = -500
    // on a window 1000 wide.
    out->run(act::moveTo(kSwitchTime, {-0.5f * winSize_.width, out->position().y}));
    in->run(act::moveTo(kSwitchTime, toBasic ? basicTrayHome_ : advanceTrayHome_));
    basicButton_->run(toBasic ? toFront(frontTabAt_, basicButtonScale_)
                              : toBack(backTabAt_, basicButton_));
    advanceButton_->run(toBasic ? toBack(backTabAt_, advanceButton_)
                                : toFront(frontTabAt_, advanceButtonScale_));
    // The z-orders change at once, so the incoming tab is in front from the start of the move.
    basicButton_->setZOrder(toBasic ? kFrontZ : kBackZ);
    advanceButton_->setZOrder(toBasic ? kBackZ : kFrontZ);
    layer_.scheduleOnce("btnAniamtionComp", kSwitchTime, [this] { btnAniamtionComp(); });
}

void Trays::btnAniamtionComp() {
    buttonsMoving_ = false;
}

void Trays::advanceButtonAnim() {
    helping::createJellyAnimationOnce(advanceButton_);
}

// --- the build ---------------------------------------------------------------------------------

void Trays::makeSwitchButtons() {
    fields_.put(basicButton_,
                newItem("basic_button.png", "basic_button.png", [this] { BtnBasicClick(); }));
    fields_.put(advanceButton_,
                newItem("advance_button.png", "advance_button.png", [this] { btnAdvanceClick(); }));
    Utils::makeMultiResolution(basicButton_);
    Utils::makeMultiResolution(advanceButton_);
    // The tabs overlap each other: sized by the width, they keep the design's overlap on narrow
    // windows.
    Utils::fitToWidth(basicButton_);
    Utils::fitToWidth(advanceButton_);
    // On a small phone both tabs grow so that even the one behind is a finger's size; the pair
    // spreads with them.
    const float fitted = basicButton_->scale();
    for (engine::MenuItem* tab : {basicButton_, advanceButton_})
        Utils::growToFinger(tab, kBackTabScale);
    // Growth is read from the basic tab and used for both points: a scale going from 0.8 to 1.0
    // gives 1.25, and tabPoint spreads the pair by that much. With no growth it is 1 and the
    // design points stand.
    const float grown = basicButton_->scale() / fitted;
    frontTabAt_ = tabPoint(kFrontButton, grown);
    backTabAt_ = tabPoint(kBackButton, grown);
}

void Trays::buildTrays() {
    // Both layers must exist before the loop, since trayOf hands them out as parents for the
    // buttons.
    fields_.put(basicTray_, engine::Layer::create());
    fields_.put(advanceTray_, engine::Layer::create());
    // The advanced tray is filled first; each tray holds its tasks' buttons top to bottom.
    for (const bool advanced : {true, false}) {
        for (const auto& t : tasks_) {
            if (t->advanced() != advanced) continue;
            fields_.put(t->button, newSprite(t->buttonImage()));
            Utils::makeMultiResolution(t->button);
            trayOf(*t)->addChild(t->button);
        }
    }
    layer_.addChild(basicTray_);
    layer_.addChild(advanceTray_);
}

void Trays::place() {
    basicButton_->setPosition(frontTabAt_);
    advanceButton_->setPosition(backTabAt_);
    // Slots run from 0 to 4 and index the shared column, so a slot outside that range would read
    // past the array. Both trays use the same five places because only one is on screen at rest.
    for (const auto& t : tasks_)
        t->button->setPosition(Utils::designPoint(kToolColumnX, kToolSlotY[t->slot()]));

    const float W = winSize_.width;
    // Stands in for a tool button while its tool is in use; waits off-screen.
    fields_.put(emptySlot_, newSprite("empty_button.png"));
    Utils::makeMultiResolution(emptySlot_);
    layer_.addChild(emptySlot_);
    emptySlot_->setPosition(-0.5f * W, 0.5f * winSize_.height);

    // The homes are read before the advanced tray is parked; read afterwards, its slide in would
    // end off-screen.
    advanceTrayHome_ = advanceTray_->position();
    basicTrayHome_ = basicTray_->position();
    advanceTray_->setPosition(-0.5f * W, advanceTray_->position().y);
}

// Call it once, after the tabs have their final size. The full scales are saved before the Advance
// tab shrinks, for example 0.8 saved and 0.6 shown; a second call would save 0.6 as full and the
// tab would come to the front too small.
void Trays::settle() {
    basicButtonScale_ = basicButton_->scale();
    advanceButtonScale_ = advanceButton_->scale();
    advanceButton_->setScale(advanceButton_->scale() * kBackTabScale);
    basicTrayShown_ = true;
}

}  // namespace game
