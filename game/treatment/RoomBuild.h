#pragma once
// The room is built part by part, in the order of their places: the order in which they are
// drawn among siblings of equal z-order, and in which the layout's log lines come. The room's
// own parts stand at these places, and a task adds its parts between them:
//   10 the background, the bed and the patient      80 the buttons, the main menu, the trays
//   30 the mouth's hit area, on the patient          100 the room placed, the empty slot
//   60 the blanket                                   120 the chart, its timers
//                                                    140 the breathing and the blinks
// The patient's marks thus go between 10 and 80, what stands beside the bed after 100. A prop's
// place is also its order in the Props group of the state line.

#include <functional>
#include <vector>

namespace game {

class RoomBuild {
  public:
    static constexpr int kBedPlace = 10;
    static constexpr int kMouthPlace = 30;
    static constexpr int kBlanketPlace = 60;
    static constexpr int kButtonsPlace = 80;
    static constexpr int kPlacingPlace = 100;
    static constexpr int kChartPlace = 120;
    static constexpr int kIdlePlace = 140;

    // Adds a part at its place (a task adds its own once, from Task::build).
    void add(int place, std::function<void()> make);
    // Makes every part in the order of their places, equal places in the order added, and
    // forgets them.
    void run();

  private:
    struct Part {
        int place;
        std::function<void()> make;
    };
    std::vector<Part> parts_;
};

}  // namespace game
