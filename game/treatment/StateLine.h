#pragma once
// The groups of the room's state line, in the order the line gives them. Scripts and recorded
// traces read the line in this order, which groups fields by what they are rather than by who
// owns them; so every field declares its group and, in a group that several owners share, its
// order within it (fields of one order follow the room's parts first, in the order the room
// declares them, then the tasks 1 to 10).

namespace game {

enum class Line {
    Room,      // the scenario, the patient and the room around it
    Props,     // what lies on and beside the patient
    Controls,  // the main menu, the trays and their tool buttons
    Overlays,  // the chart, the progress bar, the checklist
    Flow,      // the tray switch, the due task, the tool in hand
    Hints,     // the hint arrows
    Release,   // what keeps a tool out when the finger lifts
    Progress,  // how far each task has come
    Done,      // the completion flags
    Left,      // counters of what is left to do
    Touch,     // the layer's touch switch
    Numbered,  // arrays once more, element by element
};

// Orders inside the Room group: the scenario, the patient's number, the window, then the room
// around the patient.
inline constexpr int kScenarioOrder = 0;
inline constexpr int kPatientNumberOrder = 1;
inline constexpr int kWindowOrder = 2;
inline constexpr int kRoomPicturesOrder = 3;

// Orders inside the Controls group: the main menu's items, the tasks' own menu items, the trays,
// the tasks' tool buttons, then the empty slot and the trays' homes and scales.
inline constexpr int kMainMenuOrder = 1;
inline constexpr int kTaskItemsOrder = 2;
inline constexpr int kTraysOrder = 3;
inline constexpr int kToolButtonsOrder = 4;
inline constexpr int kTrayPlacesOrder = 5;

}  // namespace game
