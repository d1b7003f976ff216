#pragma once
// Task 3, tooth brushing: the brush head at the mouth opens a zoom of the teeth (once per
// scene); brushing over the teeth fades their dirt, and when it is gone the zoom slides away
// and the task completes.

#include <cstdint>

#include "game/treatment/Task.h"

namespace game {

class TeethTask : public Task {
  public:
    explicit TeethTask(const RoomSeam& room);

    void CreateTeethScreen();
    // Sends the zoom away and completes the task.
    void MoveBackTeethScreen();
    void soundBrush();

    engine::Sprite* brushArrow = nullptr;
    bool teethScreenOpen = false;
    // The brush head's hit area, made at each pick-up.
    engine::Sprite* brushTip = nullptr;
    // The zoom screen with its magnifier, teeth and dirt.
    engine::Sprite* teethScreen = nullptr;
    engine::Sprite* teethLens = nullptr;
    engine::Sprite* teethPicture = nullptr;
    engine::Sprite* teethDirt = nullptr;
    // Rubs left on the dirt, also its opacity.
    int32_t brushLeft = 0;
    bool teethDone = false;

  private:
    void declare(Fields& fields) override;
    bool pickUp() override;
    void drag(engine::Vec2 point) override;
    engine::Sprite* hint() const override { return brushArrow; }
    Release release(bool mine) override;
    bool finished() const override { return teethDone; }
};

}  // namespace game
