#pragma once
// The game's application object: launch, background and foreground, the pop-up that comes 6 s
// after every return to the foreground, and the app maker's setting for the grown-ups' gate.

#include "engine/scene/Application.h"
#include "engine/scene/Stage.h"
#include "game/support/GateSetting.h"

namespace game {

class KidsDoctorApp : public engine::Application, public HoldsGateSetting {
  public:
    static constexpr double kPopupDelay = 6.0;

    bool onLaunch(engine::Engine& engine) override;
    void onBackground(engine::Engine& engine) override;
    void onForeground(engine::Engine& engine) override;
    // Adds a cross-promotion pop-up to the scene the stage runs, above everything.
    void callToScene(engine::Stage& stage);

    GateSetting& gateSetting() override { return gate_; }

  private:
    GateSetting gate_;
};

}  // namespace game
