#pragma once
// The two tool trays and their switch: the Basic and Advance buttons that trade places while the
// trays slide in and out, the tool buttons on the trays with the empty slot that stands in for
// one whose tool is out, the due task (the one whose tool may be taken now: tasks 1 to 5 on the
// basic tray, then 6 to 10 on the advanced one) and which tools a touch may take.
//
// The state line shows the due task and the armed tools as the four arrays of flags they stand
// for: basicTaskActive, basicToolArmed, advanceTaskActive, advanceToolArmed.

#include <array>
#include <bitset>

#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/support/Fields.h"
#include "game/treatment/Task.h"

namespace gametest {
class RoomView;
}

namespace game {

class Trays : protected FieldKinds {
  public:
    // No task is due: between the basic tasks and the Advance press, and after the last task.
    static constexpr int kNoTask = 0;

    Trays(engine::Layer& layer, Fields& fields, const engine::Size& winSize,
          const RoomTasks& tasks);
    Trays(const Trays&) = delete;
    Trays& operator=(const Trays&) = delete;

    // Declares the trays' fields into the room's.
    void declareFields();

    // --- the flow ------------------------------------------------------------------------------
    // The task whose tool may be taken now (1..10), or kNoTask.
    int due() const { return due_; }
    bool isDue(const Task& task) const { return due_ == task.number(); }
    // Whether a touch on the task's button may take its tool.
    bool armed(const Task& task) const;
    void disarm(const Task& task);
    // A touch that held a tool has ended: every tool may be taken again.
    void armAll() { armed_.set(); }
    // The task is done with: the next one of its tray is due. After task 5 none is due and the
    // Advance button wobbles until pressed; after task 10 none is due.
    void handOver(const Task& task);

    // --- the tool buttons ----------------------------------------------------------------------
    engine::Layer* trayOf(const Task& task) const;
    engine::Sprite* emptySlot() const { return emptySlot_; }
    // The task's button back on its tray, the empty slot gone.
    void putBack(const Task& task);

    // --- the switch ----------------------------------------------------------------------------
    void BtnBasicClick();
    void btnAdvanceClick();
    void ButtonMoveAnimation();
    void btnAniamtionComp();
    void advanceButtonAnim();

    // --- the build, in the room's order --------------------------------------------------------
    // The Basic and Advance buttons, for the room's main menu.
    void makeSwitchButtons();
    engine::MenuItem* basicButton() const { return basicButton_; }
    engine::MenuItem* advanceButton() const { return advanceButton_; }
    // The two trays with their tasks' buttons.
    void buildTrays();
    // The buttons in their places, the empty slot waiting off-screen, the advanced tray away.
    void place();
    // The buttons' full scales kept for the switch; the Advance button behind, the basic tray
    // shown.
    void settle();

  private:
    friend class gametest::RoomView;

    // The Basic or the Advance tray slides in, the other out, and their buttons trade places.
    void switchTrays(bool toBasic);
    bool basicDue() const { return due_ >= 1 && due_ <= 5; }
    // The flags of one tray as the state line shows them.
    std::array<bool, 5> dueFlags(bool advanced) const;
    std::array<bool, 5> armedFlags(bool advanced) const;

    engine::Layer& layer_;
    Fields& fields_;
    const engine::Size& winSize_;
    const RoomTasks& tasks_;

    int due_ = 1;
    // Bit k - 1 for task k. At first only task 1's tool may be taken.
    std::bitset<10> armed_{1};
    bool buttonsMoving_ = false;
    bool advanceTrayShown_ = false;
    bool basicTrayShown_ = false;

    engine::MenuItem* basicButton_ = nullptr;
    engine::MenuItem* advanceButton_ = nullptr;
    engine::Layer* basicTray_ = nullptr;
    engine::Layer* advanceTray_ = nullptr;
    engine::Sprite* emptySlot_ = nullptr;
    engine::Vec2 basicTrayHome_;
    engine::Vec2 advanceTrayHome_;
    // Where the tab in front and the one behind stand on this window (TrayPlaces.h).
    engine::Vec2 frontTabAt_;
    engine::Vec2 backTabAt_;
    float basicButtonScale_ = 0;
    float advanceButtonScale_ = 0;
};

}  // namespace game
