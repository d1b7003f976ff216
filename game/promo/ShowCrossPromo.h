#pragma once
// The cross-promotion pop-up that the application object adds to the running scene 6 s after a
// return to the foreground. With no promoted app stored (a fresh install) it shows nothing and
// takes itself out of the scene as soon as it is added.

#include <string>

#include "engine/scene/Scene.h"

namespace game {

class ShowCrossPromo : public engine::Layer {
  public:
    static ShowCrossPromo* create() { return engine::make<ShowCrossPromo>(); }
    bool init();
    const char* typeName() const override { return "ShowCrossPromo"; }
    void createScreen();
    // Removes the pop-up from its parent, stopping its actions and timers.
    void removeSceneFromParent();
    // True when createScreen decided there is nothing to show.
    bool showsNothing() const { return showsNothing_; }
    void onEnter() override;
    void describeState(engine::Json& fields) const override;

    std::string appName;
    std::string appLink;
    std::string promoText;
    std::string picturePath;
    engine::Size winSize;

  private:
    bool showsNothing_ = false;
};

}  // namespace game
