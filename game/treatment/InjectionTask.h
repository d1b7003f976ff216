#pragma once
// Task 6, the injection: from the syringe's first movement a zoom of the patient's body covers
// the room (built once per scene) with a turning circle on it. The needle at the circle snaps
// the syringe into place and plays the three-picture injection; then the zoom slides away to
// the right and the task completes.

#include "game/treatment/Task.h"

namespace game {

class InjectionTask : public Task {
  public:
    explicit InjectionTask(const RoomSeam& room);

    void CreateInjcetionScreen();
    // The injection's steps, each scheduled once by the one before.
    void InjectionAnimation();
    void InjectionAnimation2();
    void RemoveInjection();
    // Sends the zoom away and completes the task.
    void MoveBackInjectionScreen();

    bool injectionScreenOpen = false;
    // The needle's hit area, made at each pick-up.
    engine::Sprite* injectionTip = nullptr;
    // The zoom screen with the body and the turning circle the needle must reach.
    engine::Sprite* injectionScreen = nullptr;
    engine::Sprite* injectionLens = nullptr;
    engine::Sprite* zoomBody = nullptr;
    engine::Sprite* injectionTarget = nullptr;
    bool injectionScreenCreated = false;
    bool injectionDone = false;

  private:
    void declare(Fields& fields) override;
    bool pickUp() override;
    void drag(engine::Vec2 point) override;
    Release release(bool mine) override;
    bool finished() const override { return injectionDone; }
};

}  // namespace game
