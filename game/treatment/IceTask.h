#pragma once
// Task 8, the ice pack: rubbing it over the fever mark on the forehead fades the mark, one step
// a movement, with the progress bar; the 256th rub takes the mark away and completes the task.
// Once rubbing has started the ice pack stays on the patient when let go.

#include <cstdint>

#include "game/treatment/Task.h"

namespace game {

class IceTask : public Task {
  public:
    explicit IceTask(const RoomSeam& room);

    engine::Sprite* iceFever = nullptr;
    engine::Sprite* iceArrow = nullptr;
    // The progress bar, made once on the first movement.
    bool iceBarCreated = false;
    bool iceDone = false;
    // Rubs left on the fever mark, also its opacity.
    int32_t iceFeverLeft = 255;

  private:
    void declare(Fields& fields) override;
    void build() override;
    bool pickUp() override;
    void drag(engine::Vec2 point) override;
    Release release(bool mine) override;
    bool finished() const override { return iceDone; }
};

}  // namespace game
