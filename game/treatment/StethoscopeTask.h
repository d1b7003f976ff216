#pragma once
// Task 7, the stethoscope: a turning circle over the chest at each pick-up; the chest piece on
// it keeps the stethoscope there while the heart monitor slides in, beats with its sound for
// 5.5 s and slides out, and the task completes.

#include "game/treatment/Task.h"

namespace game {

class StethoscopeTask : public Task {
  public:
    explicit StethoscopeTask(const RoomSeam& room);

    // The height (design units) the monitor slides along. The layout drew it at 204.8, where
    // its top covered a quarter of the checklist button above it; this low it clears the
    // button at every window shape (the tightest is 3:4, with a few pixels free above and
    // below it).
    static constexpr float kMonitorY = 133.12f;

    // The heart monitor's visit: in, beating; out, completing the task.
    void MoveStethescopeMachine();
    void MoveBackStethescopeMachine();
    // One heartbeat on the monitor.
    void HeartAnimation();

    // The heart monitor, parked off-screen right, its heart and the heart's resting scale.
    engine::Sprite* stethoscopeMachine = nullptr;
    engine::Sprite* heart = nullptr;
    float heartScale = 0;
    // The turning circle over the chest: the target, shown instead of an arrow.
    engine::Sprite* chestTarget = nullptr;
    // The chest piece's hit area, made at each pick-up.
    engine::Sprite* stethoscopeTip = nullptr;
    bool stethoscopeDone = false;

  private:
    void declare(Fields& fields) override;
    void build() override;
    bool pickUp() override;
    void drag(engine::Vec2 point) override;
    engine::Sprite* hint() const override { return chestTarget; }
    bool finished() const override { return stethoscopeDone; }
};

}  // namespace game
