#pragma once
// The patient selection: two buttons bring patient 1 or 2 onto the stage, play stores the
// patient and opens one of the four treatment scenarios at random.

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/support/ScreenLayer.h"
#include "game/support/ScreenRouter.h"

namespace game {

class CharacterSelect : public ScreenLayer {
  public:
    CharacterSelect();
    static CharacterSelect* create(const ScreenRouter& router) {
        return engine::make<CharacterSelect>(router);
    }
    static engine::Scene* scene(const ScreenRouter& router) {
        return sceneOf<CharacterSelect>(router);
    }
    bool init(const ScreenRouter& router);

    void CreateScreen();
    void char1Selection(engine::MenuItem* sender);
    void char2Selection(engine::MenuItem* sender);
    void playClicked();
    void visiblePlayButton();
    void playAnim();
    void setTouch();
    void callAd();
    void backKeyPressed() override;

    engine::Size winSize;
    engine::Sprite* background = nullptr;
    engine::MenuItem* patient1Item = nullptr;
    engine::MenuItem* patient2Item = nullptr;
    engine::Sprite* table = nullptr;
    engine::MenuItem* playItem = nullptr;
    engine::MenuItem* patient1Button = nullptr;
    engine::MenuItem* patient2Button = nullptr;
    engine::Menu* patientButtonMenu = nullptr;
    // True while a tap on that patient's button should bring the patient onto the stage.
    bool patient1Entry = false;
    bool patient2Entry = false;

  private:
    struct Entry;
    void bringIn(engine::MenuItem* sender, const Entry& entry);
    // Where the next screen comes from.
    const ScreenRouter* router_ = nullptr;
};

}  // namespace game
