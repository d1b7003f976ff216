// The task flow's buttons: the tray switch (Basic / Advance), the checklist and the big dropper.
// They are wired from the first build of the room so the menu is complete; what they do comes
// with the task flow and the eye-drop task. Until then a press changes nothing.

#include "game/treatment/TreatmentScene.h"

namespace game {

void TreatmentScene::BtnBasicClick() {}
void TreatmentScene::btnAdvanceClick() {}
void TreatmentScene::btnCheckListClick() {}
void TreatmentScene::DroperClick() {}

}  // namespace game
