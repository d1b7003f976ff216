#pragma once
// Task 4, the tweezers: the tip picks one germ at a time off the patient; a dish slides in
// while a germ is held and out again just after the drop. All four germs in the dish complete
// the task on the next movement of the tweezers. Until picked, the germs wriggle through their
// three pictures.

#include <array>

#include "game/treatment/Task.h"

namespace game {

class TweezersTask : public Task {
  public:
    explicit TweezersTask(const RoomSeam& room);

    // The dish comes in, receives the held germ, goes back.
    void MoveTray();
    void ClipOnTray();
    void MoveBackTray();
    // One frame of a germ's wriggle (1 to 3); the next follows half a second later.
    void blueCreatureAnimate(engine::Sprite* germ, int frame);

    std::array<engine::Sprite*, 4> germ{};
    // The dish, its hidden hit area, and the germ shown in it.
    engine::Sprite* tweezerTray = nullptr;
    engine::Sprite* trayTarget = nullptr;
    engine::Sprite* trayGerm = nullptr;
    bool trayOut = false;
    // The tip, made at each pick-up.
    engine::Sprite* tweezerTip = nullptr;
    bool germCarried = false;
    // Germs that have left the patient; each becomes picked when the dish receives a germ.
    std::array<bool, 4> germTaken{};
    bool tweezersCompleted = false;
    std::array<bool, 4> germPicked{};

  private:
    void declare(Fields& fields) override;
    void build() override;
    bool pickUp() override;
    void drag(engine::Vec2 point) override;
    Release release(bool mine) override;
    bool finished() const override;
    bool handsOverAtChecklist() const override { return true; }
};

}  // namespace game
