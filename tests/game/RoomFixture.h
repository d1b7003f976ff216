#pragma once
// A treatment room on the test host, and the steps that bring it to a given point of play
// without the tasks: flags are set directly where a task is not the subject of the test.

#include <string>

#include "engine/scene/Sprite.h"
#include "game/app/GameRouter.h"
#include "game/support/Utils.h"
#include "game/treatment/DressingTask.h"
#include "game/treatment/EyeDropsTask.h"
#include "game/treatment/IceTask.h"
#include "game/treatment/InjectionTask.h"
#include "game/treatment/MedicineTask.h"
#include "game/treatment/NailsTask.h"
#include "game/treatment/ScenarioScenes.h"
#include "game/treatment/StethoscopeTask.h"
#include "game/treatment/TeethTask.h"
#include "game/treatment/TreatmentScene.h"
#include "game/treatment/TweezersTask.h"
#include "game/treatment/WashTask.h"
#include "tests/game/GameHost.h"
#include "tests/game/RoomView.h"

namespace gametest {

// The room's window unless a test gives another.
constexpr float kRoomW = 768, kRoomH = 1024;

// A point of the room on no tool, germ, dish or patient: where a drag lets go of nothing.
const engine::Vec2 kAway{600, 80};

struct OpenRoom {
    // `launched`: the library launches first (the main menu comes and goes), so the room runs
    // under the game's application object and its settings.
    explicit OpenRoom(int scenario = 1, int patient = 1, bool sound = true,
                      engine::Size window = {kRoomW, kRoomH}, bool launched = false)
        : host(window) {
        if (launched) host.launch();
        host.defaults().values["characerSelect"] = int32_t{patient};
        host.defaults().values["sound"] = sound;
        host.run(game::gameRouter().build(game::scenarioScreen(scenario)));
        room = host.screen<game::TreatmentScene>();
    }
    // The chart slides in and the continue button sends it away: the room takes touches.
    void pressContinue() {
        host.advanceTo(2.0);
        EXPECT_TRUE(host.tapNode("continueButton"));
        host.advance(0.3);
    }
    // Basic tasks done, Advance pressed, the switch over: task 6 is due.
    void enterAdvanced() {
        view().setDue(game::Trays::kNoTask);
        EXPECT_TRUE(host.tapNode("advanceButton"));
        host.advance(0.6);
    }
    // Only task k (1..10) is due and its tool armed.
    void onlyTask(int k) {
        view().setDue(k);
        view().setArmed({k});
    }
    // The room's insides.
    RoomView view() const { return RoomView(*room); }
    engine::Vec2 centreOf(engine::Node* n) { return n->parent()->toWorld(n->position()); }
    std::string face() { return view().patient()->imageName(); }
    std::string faceOf(const char* pattern) { return view().patientPart().image(pattern); }

    GameHost host;
    game::TreatmentScene* room = nullptr;
};

// The room's tasks, by what they do.
inline game::WashTask& wash(const RoomView& v) {
    return v.room().task<game::WashTask>();
}
inline game::EyeDropsTask& drops(const RoomView& v) {
    return v.room().task<game::EyeDropsTask>();
}
inline game::TeethTask& teeth(const RoomView& v) {
    return v.room().task<game::TeethTask>();
}
inline game::TweezersTask& tweezers(const RoomView& v) {
    return v.room().task<game::TweezersTask>();
}
inline game::NailsTask& nails(const RoomView& v) {
    return v.room().task<game::NailsTask>();
}
inline game::InjectionTask& injection(const RoomView& v) {
    return v.room().task<game::InjectionTask>();
}
inline game::StethoscopeTask& stethoscope(const RoomView& v) {
    return v.room().task<game::StethoscopeTask>();
}
inline game::IceTask& ice(const RoomView& v) {
    return v.room().task<game::IceTask>();
}
inline game::DressingTask& dressing(const RoomView& v) {
    return v.room().task<game::DressingTask>();
}
inline game::MedicineTask& medicine(const RoomView& v) {
    return v.room().task<game::MedicineTask>();
}

inline std::string imageOf(const engine::Node* n) {
    auto* s = dynamic_cast<const engine::Sprite*>(n);
    return s ? s->imageName() : "";
}

}  // namespace gametest
