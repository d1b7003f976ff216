#pragma once
// Task 9, dressing the wounds: every wound the dressing tool touches gets its picture (a piece
// of bandage in scenario 1, cream elsewhere, where cream and wound then fade together) and the
// tool vanishes from under the finger; the third distinct wound completes the task.

#include <array>

#include "game/treatment/Task.h"

namespace game {

class DressingTask : public Task {
  public:
    explicit DressingTask(const RoomSeam& room);

    // The completion check after each placement.
    void FadeOutCream();

    std::array<engine::Sprite*, 3> woundCut{};
    engine::Sprite* dressingArrow = nullptr;
    // Which wounds the tool has reached (never cleared).
    std::array<bool, 3> woundDressed{};
    bool dressingDone = false;

  private:
    void declare(Fields& fields) override;
    void build() override;
    bool pickUp() override;
    void drag(engine::Vec2 point) override;
    engine::Sprite* hint() const override { return dressingArrow; }
    bool finished() const override { return dressingDone; }
};

}  // namespace game
