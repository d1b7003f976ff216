#pragma once
// Task 2, the eye drops: the dragged dropper reaching an eye gives way to the big dropper over
// that eye, with the room's touch off; three squeezes fade the eye's mark, the fourth takes the
// mark away and puts the dropper back on the tray. Both eyes treated completes the task.

#include <cstdint>

#include "game/treatment/Task.h"

namespace game {

class EyeDropsTask : public Task {
  public:
    explicit EyeDropsTask(const RoomSeam& room);

    // The big dropper's tap: a drop on each treated eye, the fourth tap ends the round.
    void DroperClick();
    void hideDropWater(engine::Sprite* drop);

    engine::Sprite* leftEyeDropTarget = nullptr;
    engine::Sprite* rightEyeDropTarget = nullptr;
    // The big dropper, a menu item of the room's main menu.
    engine::MenuItem* dropperMenuItem = nullptr;
    engine::Sprite* dropArrow = nullptr;
    // Taps on the big dropper since it last appeared.
    int32_t dropCount = 0;
    bool leftEyeDone = false;
    bool rightEyeDone = false;

  private:
    void declare(Fields& fields) override;
    int toolZ() const override;
    void build() override;
    engine::MenuItem* makeMenuItem() override;
    bool pickUp() override;
    void drag(engine::Vec2 point) override;
    engine::Sprite* hint() const override { return dropArrow; }
    bool finished() const override { return leftEyeDone && rightEyeDone; }
    bool handsOverAtChecklist() const override { return true; }
};

}  // namespace game
