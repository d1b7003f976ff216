/*
 * Ties each task to its button, tool picture, tag and scene methods through member pointers, so a
 * row holds for whichever scene it is applied to. toolImage fills in the pictures the table leaves
 * null.
 */
#include "game/treatment/ToolTable.h"

namespace game {

namespace {
using S = TreatmentScene;
// No tool carries tag 2 or 10.
const std::array<ToolSlot, 10> kTools = {{
    {1, false, 0, &S::foamButton, nullptr, 1, &S::washPickUp, &S::washMove},
    {2, false, 1, &S::dropperButton, "dropper_1.png", 3, &S::dropPickUp, &S::dropMove},
    {3, false, 2, &S::brushButton, "brush.png", 4, &S::brushPickUp, &S::brushMove},
    {4, false, 3, &S::tweezerButton, "tweezer_1.png", 5, &S::tweezerPickUp, &S::tweezerMove},
    {5, false, 4, &S::nailCleanerButton, "nail_cleaner.png", 6, &S::nailPickUp, &S::nailMove},
    {6, true, 0, &S::injectionButton, "injection_1.png", 7, &S::injectionPickUp, &S::injectionMove},
    {7, true, 1, &S::stethoscopeButton, "stethoscope.png", 8, &S::stethoscopePickUp,
     &S::stethoscopeMove},
    {8, true, 2, &S::iceButton, "ice.png", 9, &S::icePickUp, &S::iceMove},
    {9, true, 3, &S::bandageButton, nullptr, 11, &S::dressingPickUp, &S::dressingMove},
    {10, true, 4, &S::syrupButton, "spoon.png", 12, &S::medicinePickUp, &S::medicineMove},
}};
}  // namespace

const std::array<ToolSlot, 10>& toolTable() {
    return kTools;
}

// A null picture on any task but 1 gives the dressing tool. That fits the table, where just tasks
// 1 and 9 have null; another null row would get the dressing picture as well.
const char* toolImage(const ToolSlot& slot, const Scenario& scenario) {
    if (slot.image) return slot.image;
    return slot.task == 1 ? scenario.washToolImage : scenario.dressingToolImage;
}

}  // namespace game
