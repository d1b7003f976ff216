#pragma once
// Task 1, the wash: the sponge (or towel) rubs the four dirt spots off the face. Each rub fades
// a spot by one step of its opacity; a spot used up leaves with a firework. The completion
// waits for the next movement after the last spot, wherever the tool is by then. Until then the
// sponge stays where it is let go.

#include <array>
#include <cstdint>

#include "game/treatment/Task.h"

namespace game {

class WashTask : public Task {
  public:
    explicit WashTask(const RoomSeam& room);

    std::array<engine::Sprite*, 4> foamDirt{};
    // Rubs left on each spot, also its opacity.
    std::array<int32_t, 4> dirtLeft{255, 255, 255, 255};
    std::array<bool, 4> dirtCleared{};
    engine::Sprite* washArrow = nullptr;
    bool washCompleted = false;
    // The progress bar, made on the first movement, filled and removed at the completion.
    bool washBarCreated = false;
    bool washBarRemoved = false;

  private:
    void declare(Fields& fields) override;
    void build() override;
    bool pickUp() override;
    void drag(engine::Vec2 point) override;
    engine::Sprite* hint() const override { return washArrow; }
    Release release(bool mine) override;
    // Washing takes many small strokes.
    float progressStep() const override { return 0.1f; }
    bool finished() const override;
    bool handsOverAtChecklist() const override { return true; }
};

}  // namespace game
