#include "game/app/KidsDoctorApp.h"

#include <climits>

#include "engine/scene/Engine.h"
#include "game/app/GameRouter.h"
#include "game/promo/ShowCrossPromo.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Keys.h"
#include "game/support/ParentalGate.h"

namespace game {

using engine::Engine;

bool KidsDoctorApp::onLaunch(Engine& e) {
    engine::UserDefaults& store = e.defaults();
    gate_.newRun();
    e.setAnimationInterval(1.0 / 60.0);
    store.setBool(keys::kShouldShowNotification, true);
    // Every launch starts with patient 1.
    store.setInt(keys::kCharacterSelect, 1);
    // Whatever "sound" holds: the treatment room's settings overlay pauses it when sound is off.
    e.audio().playMusic("backgroundSound.mp3", true);
    if (!store.getBool(keys::kIsFirst)) {
        store.setBool(keys::kSound, true);
        store.setBool(keys::kIsFirst, true);
        store.flush();
        for (const char* key : keys::kPromoStrings)
            store.setString(key, "");
    }
    // The first main menu of this run asks for the promotion feed and clears it again.
    store.setBool(keys::kShouldDownloadXML, true);
    e.runScene(gameRouter().build(ScreenName::MainMenu));
    return true;
}

void KidsDoctorApp::onBackground(Engine& e) {
    e.stopLoop();
    e.audio().pauseMusic();
    e.audio().pauseAllEffects();
    bridge::sendEmpty(msg::kStopSession);
}

void KidsDoctorApp::onForeground(Engine& e) {
    // The timer belongs to this scene: replacing it before 6 s drops the pop-up.
    if (engine::Scene* running = e.runningScene()) {
        running->scheduleOnce("callToScene", kPopupDelay, [this, &e] { callToScene(e); });
    }
    bridge::sendEmpty(msg::kRemoveNotificationBatch);
    e.startLoop();
    if (e.defaults().getBool(keys::kSound)) e.audio().resumeMusic();
    e.audio().resumeAllEffects();
}

void KidsDoctorApp::callToScene(engine::Stage& stage) {
    engine::Scene* running = stage.runningScene();
    if (!running) return;
    // Beneath a grown-ups' gate that is open: the gate stays in front until it is answered.
    const int z = ParentalGate::isOpenOver(running) ? INT_MAX - 1 : INT_MAX;
    if (ShowCrossPromo* popup = ShowCrossPromo::create()) running->addChild(popup, z);
}

}  // namespace game
