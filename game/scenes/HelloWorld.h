#pragma once
// The main menu: the patient with blinking eyes, the logo that drops in and flashes, the
// wobbling play button, more games and rate us rising from below, the privacy-policy badge and
// the siren. Play leads to the patient selection; the back key quits.

#include <cstdint>
#include <functional>

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/support/ScreenLayer.h"
#include "game/support/ScreenRouter.h"

namespace game {

class HelloWorld : public ScreenLayer {
  public:
    HelloWorld();
    static HelloWorld* create(const ScreenRouter& router) {
        return engine::make<HelloWorld>(router);
    }
    static engine::Scene* scene(const ScreenRouter& router) { return sceneOf<HelloWorld>(router); }
    bool init(const ScreenRouter& router);

    void CreateScreen();

    // Buttons. More games, rate us and the privacy policy leave the game: with the app maker's
    // gate on, their items ask a grown-up first and these run once the answer is right.
    void playbtnClick();
    void moreGamesbtnClick();
    void rateUsClick();
    void privacyPolicyClicked();
    void backKeyPressed() override;

    // Timers.
    void CallAdd();
    void eyesClosedAnim1();
    void eyesClosedAnim2();
    void logoLighting1();
    void logoLighting2();
    void logoAnimation();
    void moreAnimation();
    void rateusAnimation();
    void playAnimation();

    engine::Size winSize;
    engine::Sprite* background = nullptr;
    engine::Sprite* logo = nullptr;
    engine::Sprite* character = nullptr;
    engine::Sprite* eyesClosed = nullptr;
    engine::MenuItem* playItem = nullptr;
    engine::MenuItem* moreGamesItem = nullptr;
    engine::MenuItem* rateUsItem = nullptr;
    engine::MenuItem* privacyPolicyItem = nullptr;
    uint32_t sirenId = 0;

  private:
    // Runs a way out now, or after the grown-ups' gate.
    void askFirst(std::function<void()> leave);
    // Where the privacy badge stands on the play button.
    engine::Vec2 badgePosition() const;
    void stopSiren();
    // Where the next screen comes from.
    const ScreenRouter* router_ = nullptr;
};

}  // namespace game
