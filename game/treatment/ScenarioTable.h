#pragma once
// Everything in which the four treatment scenarios differ. The rest of the room, the tasks and
// their timings are the same in all four.

namespace game {

struct Scenario {
    int number;                      // 1..4
    const char* className;           // the scene class, e.g. "char1GamePlay"
    const char* screenName;          // sent with "startFlurry" and "finishFlurry"
    const char* chartImage;          // the diagnosis chart
    const char* foamButtonImage;     // basic slot 1 (task 1)
    const char* dropperButtonImage;  // basic slot 2 (task 2)
    const char* bandageButtonImage;  // advanced slot 4 (task 9)
    const char* nextPatientSound;    // null: the next-patient button makes no sound
    const char* washToolImage;       // task 1's tool
    const char* dressingToolImage;   // task 9's tool
    bool dropperOnTop;               // task 2's dropper above everything (largest z-order)
    bool ratingAfterMedicine;        // "showRatingAlert" at the end of task 10
};

// The scenario of number n (1..4); any other number logs and gives scenario 1.
const Scenario& scenarioTable(int n);

}  // namespace game
