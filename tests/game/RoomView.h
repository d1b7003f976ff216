#pragma once
// The treatment room's insides, for the tests: the room's four parts and their fields by the
// names the state line gives them. The room and its parts let this class in; the tests read and
// set their fields through it alone.

#include <array>
#include <cstdint>
#include <initializer_list>

#include "game/treatment/TreatmentScene.h"

namespace gametest {

class RoomView {
  public:
    // Not explicit: the task helpers of the fixture take a room or a view alike.
    RoomView(game::TreatmentScene& room) : room_(room) {}

    game::TreatmentScene& room() const { return room_; }
    game::Patient& patientPart() const { return room_.patient_; }
    game::Trays& trays() const { return room_.trays_; }
    game::Overlays& overlays() const { return room_.overlays_; }
    game::Hand& hand() const { return room_.hand_; }

    // --- the room ------------------------------------------------------------------------------
    const engine::Size& winSize() const { return room_.winSize_; }
    engine::Menu*& mainMenu() const { return room_.mainMenu_; }

    // --- the patient ---------------------------------------------------------------------------
    int32_t patientNumber() const { return room_.patient_.number_; }
    engine::Sprite*& background() const { return room_.patient_.background_; }
    engine::Sprite*& bed() const { return room_.patient_.bed_; }
    engine::Sprite*& patient() const { return room_.patient_.patient_; }
    engine::Sprite*& eyesClosed() const { return room_.patient_.eyesClosed_; }
    engine::Sprite*& mouthCollider() const { return room_.patient_.mouthCollider_; }
    engine::Sprite*& blanket() const { return room_.patient_.blanket_; }

    // --- the trays -----------------------------------------------------------------------------
    engine::MenuItem*& basicButton() const { return room_.trays_.basicButton_; }
    engine::MenuItem*& advanceButton() const { return room_.trays_.advanceButton_; }
    engine::Layer*& basicTray() const { return room_.trays_.basicTray_; }
    engine::Layer*& advanceTray() const { return room_.trays_.advanceTray_; }
    engine::Sprite*& emptySlot() const { return room_.trays_.emptySlot_; }
    engine::Vec2& basicTrayHome() const { return room_.trays_.basicTrayHome_; }
    engine::Vec2& advanceTrayHome() const { return room_.trays_.advanceTrayHome_; }
    float& basicButtonScale() const { return room_.trays_.basicButtonScale_; }
    float& advanceButtonScale() const { return room_.trays_.advanceButtonScale_; }
    bool& buttonsMoving() const { return room_.trays_.buttonsMoving_; }
    bool& advanceTrayShown() const { return room_.trays_.advanceTrayShown_; }
    bool& basicTrayShown() const { return room_.trays_.basicTrayShown_; }
    // The flags the state line shows for the due task and the armed tools; const, so that
    // setting one fails to build rather than set a copy (setDue and setArmed set them).
    using Flags = const std::array<bool, 5>;
    Flags basicTaskActive() const { return room_.trays_.dueFlags(false); }
    Flags advanceTaskActive() const { return room_.trays_.dueFlags(true); }
    Flags basicToolArmed() const { return room_.trays_.armedFlags(false); }
    Flags advanceToolArmed() const { return room_.trays_.armedFlags(true); }
    // Task k (1..10) is due, or none (Trays::kNoTask).
    void setDue(int k) const { room_.trays_.due_ = k; }
    // Only these tasks' tools may be taken.
    void setArmed(std::initializer_list<int> tasks) const {
        room_.trays_.armed_.reset();
        for (int k : tasks)
            room_.trays_.armed_.set(static_cast<size_t>(k - 1));
    }

    // --- the overlays --------------------------------------------------------------------------
    engine::MenuItem*& checklistButton() const { return room_.overlays_.checklistButton_; }
    engine::MenuItem*& nextPatientButton() const { return room_.overlays_.nextPatientButton_; }
    engine::Sprite*& diagnosisChart() const { return room_.overlays_.diagnosisChart_; }
    engine::MenuItem*& continueButton() const { return room_.overlays_.continueButton_; }
    engine::Sprite*& progressBorder() const { return room_.overlays_.progressBorder_; }
    engine::ProgressTimer*& progressBar() const { return room_.overlays_.progressBar_; }
    engine::Sprite*& checklistOverlay() const { return room_.overlays_.checklistOverlay_; }
    engine::Sprite*& checklistChart() const { return room_.overlays_.checklistChart_; }
    std::array<engine::Sprite*, 10>& taskTick() const { return room_.overlays_.taskTick_; }
    bool& checklistOpen() const { return room_.overlays_.checklistOpen_; }

    // --- the hand ------------------------------------------------------------------------------
    engine::Sprite*& currentTool() const { return room_.hand_.currentTool_; }
    bool& toolInUse() const { return room_.hand_.toolInUse_; }
    bool& dragFaceShown() const { return room_.hand_.dragFaceShown_; }

  private:
    game::TreatmentScene& room_;
};

}  // namespace gametest
