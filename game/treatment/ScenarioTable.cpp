/*
 * Keeps one constant row per scenario and hands it out by reference, so the reference a room is
 * built with stays valid for the whole run.
 */
#include "game/treatment/ScenarioTable.h"

#include "engine/base/Log.h"
#include "game/support/BridgeMessages.h"

namespace game {

namespace {
// Rows are found by position, not by their number field, so they must stay in the order 1 to 4.
// Values follow the field order of Scenario: the nullptr in row 3 is nextPatientSound.
constexpr Scenario kScenarios[4] = {
    {1, "char1GamePlay", screen::kScenario1, "diagnosis_1.png", "foam_button_1.png",
     "dropper_button.png", "bandage-button.png", "UI_ButtonPush.mp3", "foarm.png",
     "character--bandage-3.png", false, true},
    {2, "char2GamePlay", screen::kScenario2, "diagnosis_2.png", "foam_button_1.png",
     "dropper_button.png", "rash_button.png", "UI_ButtonPush.mp3", "foarm.png", "rash_cream.png",
     false, false},
    {3, "char3GamePlay", screen::kScenario3, "diagnosis_3.png", "towel-button.png",
     "dropper_button.png", "cream-button.png", nullptr, "character-2-towel.png",
     "character-2-wound-cotton.png", false, true},
    {4, "char4GamePlay", screen::kScenario4, "diagnosis_4.png", "towel-button.png",
     "dropper_button_3.png", "cream-button.png", "UI_ButtonPush.mp3", "character-2-towel.png",
     "character-2-wound-cotton.png", true, true},
};
}  // namespace

const Scenario& scenarioTable(int n) {
    if (n < 1 || n > 4) {
        engine::log("no scenario %d; scenario 1 is used", n);
        return kScenarios[0];
    }
    // Numbers start at 1 and indexes at 0: n = 3 reads kScenarios[2].
    return kScenarios[n - 1];
}

}  // namespace game
