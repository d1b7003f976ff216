#pragma once
// The treatment room, shared by the four scenario classes (char1GamePlay .. char4GamePlay): the
// patient in bed, the two tool trays, the overlays over the play and the hand that holds the
// tools, with the ten tasks it owns and the settings overlay. What differs by scenario comes
// from the scenario table.
//
// The room is its four parts (Patient.h, Trays.h, Overlays.h, Hand.h), each owning its fields
// and its rules; the room builds them in its drawing order (RoomLayout.cpp), hands its touches
// to the hand, offers the parts to the tasks (RoomSeam.h) and owns the ways out (WaysOut.cpp).

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/scene/Menu.h"
#include "game/support/ScreenLayer.h"
#include "game/support/ScreenRouter.h"
#include "game/treatment/Hand.h"
#include "game/treatment/Overlays.h"
#include "game/treatment/Patient.h"
#include "game/treatment/RoomBuild.h"
#include "game/treatment/RoomSeam.h"
#include "game/treatment/ScenarioTable.h"
#include "game/treatment/Task.h"
#include "game/treatment/Trays.h"

namespace gametest {
class RoomView;
}

namespace game {

class TreatmentScene : public ScreenLayer {
  public:
    ~TreatmentScene() override;
    bool init(const ScreenRouter& router);
    const Scenario& scenarioInfo() const { return scenario_; }

    // The room's tasks, 1 to 10.
    Task& task(int k) const { return *tasks_.at(static_cast<size_t>(k - 1)); }
    // The task of that class.
    template <class T>
    T& task() const {
        for (const auto& t : tasks_)
            if (auto* found = dynamic_cast<T*>(t.get())) return *found;
        throw std::logic_error("no such task in the room");
    }
    // Whether task k (1..10) is finished.
    bool taskFinished(int k) const;

    // The room in its drawing order: the parts' nodes and the tasks' between them.
    void CreateScreen();

    // --- the ways out (WaysOut.cpp) ------------------------------------------------------------
    void btnNextClick();
    void backKeyPressed() override;

    // --- touches: the hand's -------------------------------------------------------------------
    void onTouch(const engine::Touch& touch) override;

  protected:
    explicit TreatmentScene(const Scenario& s);

  private:
    friend class gametest::RoomView;

    void declareFields();
    void buildButtons();
    void placeRoom();
    void settleRoom();

    const Scenario& scenario_;
    const ScreenRouter* router_ = nullptr;
    engine::Size winSize_;
    RoomBuild build_;
    RoomTasks tasks_;
    Patient patient_;
    Trays trays_;
    Hand hand_;
    Overlays overlays_;
    RoomSeam seam_;
    engine::Menu* mainMenu_ = nullptr;
};

}  // namespace game
