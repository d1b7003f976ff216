#pragma once
// Task 10, the medicine, the last task: a spoon of syrup to the mouth; the spoon settles there,
// the syrup shrinks away with a gulp, the next-patient button appears and jellies, and the task
// completes. Most scenarios then ask for the app's rating prompt.

#include "game/treatment/Task.h"

namespace game {

class MedicineTask : public Task {
  public:
    explicit MedicineTask(const RoomSeam& room);

    // The syrup shrinks away and the next-patient button comes; then the task completes.
    void MedDrinkAnimation();
    void RemoveMed();

    engine::Sprite* medicineArrow = nullptr;
    // The syrup on the spoon, a fresh one at each pick-up.
    engine::Sprite* syrupDose = nullptr;
    bool medicineDone = false;

  private:
    void declare(Fields& fields) override;
    bool pickUp() override;
    void drag(engine::Vec2 point) override;
    engine::Sprite* hint() const override { return medicineArrow; }
    bool finished() const override { return medicineDone; }
};

}  // namespace game
