#pragma once
// The settings overlay of the treatment room: a settings button that slides out a sound switch
// and a home button. The buttons are found again by their tags.

#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

namespace game {

class Settings : public engine::Layer {
  public:
    static constexpr int kMenuTag = 99;
    static constexpr int kSettingsTag = 99;
    static constexpr int kSoundTag = 1;
    static constexpr int kHomeTag = 2;

    static Settings* create() { return engine::make<Settings>(); }
    bool init();
    const char* typeName() const override { return "Settings"; }
    void describeState(engine::Json& fields) const override;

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
};

}  // namespace game
