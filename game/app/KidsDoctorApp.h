#pragma once
// The game's application object: launch, background and foreground, and the pop-up that comes
// 6 s after every return to the foreground.

#include "engine/scene/Application.h"

namespace game {

class KidsDoctorApp : public engine::Application {
  public:
    static constexpr double kPopupDelay = 6.0;

    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;
    // Adds a cross-promotion pop-up to the running scene, above everything.
    void callToScene();
};

}  // namespace game
