#pragma once
// The game's application object: launch, background and foreground, the pop-up that comes 6 s
// after every return to the foreground, and the app maker's setting for the grown-ups' gate.

#include "engine/scene/Application.h"
#include "game/support/GateSetting.h"

namespace game {

class KidsDoctorApp : public engine::Application, public HoldsGateSetting {
  public:
    static constexpr double kPopupDelay = 6.0;

    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;
    // Adds a cross-promotion pop-up to the running scene, above everything.
    void callToScene();

    GateSetting& gateSetting() override { return gate_; }

  private:
    GateSetting gate_;
};

}  // namespace game
