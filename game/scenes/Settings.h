#pragma once
// The settings overlay of the treatment room: a settings button that slides out a sound switch
// and a home button. The buttons are found again by their tags.

#include "engine/scene/Menu.h"
#include "game/support/ScreenLayer.h"
#include "game/support/ScreenRouter.h"

namespace game {

class Settings : public ScreenLayer {
  public:
    static constexpr int kMenuTag = 99;
    static constexpr int kSettingsTag = 99;
    static constexpr int kSoundTag = 1;
    static constexpr int kHomeTag = 2;

    Settings();
    static Settings* create(const ScreenRouter& router) { return engine::make<Settings>(router); }
    bool init(const ScreenRouter& router);

    void settingsClicked();
    void soundClicked(engine::MenuItem* sender);
    void homeClicked();

    bool isOpen() const { return open; }
    engine::Menu* menu() const;
    engine::MenuItem* button(int tag) const;

  private:
    void slideOut(engine::MenuItem* soundButton, engine::MenuItem* homeButton);
    void slideBack(engine::MenuItem* button, engine::Vec2 home);
    bool open = false;
    // Where the next screen comes from.
    const ScreenRouter* router_ = nullptr;
};

}  // namespace game
