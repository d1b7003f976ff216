#include "game/promo/ShowCrossPromo.h"

#include "engine/scene/Engine.h"
#include "engine/services/Log.h"
#include "game/app/Keys.h"
#include "game/support/State.h"

namespace game {

using engine::Engine;

bool ShowCrossPromo::init() {
    if (!Layer::init()) return false;
    setName("ShowCrossPromo");
    setTouchEnabled(true);
    engine::log("SHow Cros promotion");
    winSize = Engine::current()->windowSize();
    createScreen();
    return true;
}

void ShowCrossPromo::createScreen() {
    engine::log("SHow Cros promotion 2");
    engine::UserDefaults& store = Engine::current()->defaults();
    appName = store.getString(keys::kAppToShowName);
    if (appName.size() <= 3) {
        showsNothing_ = true;
        return;
    }
    appLink = store.getString(keys::kAppToShowUrl);
    promoText = store.getString(keys::kAppToShowPromo);
    picturePath = store.getString(keys::kAppToShowImageBuffer);
    // The board, its picture, labels and buttons come with the pop-up's own work; until then a
    // stored app is not offered either.
    engine::log("cross-promotion board is not built yet; '%s' is not offered", appName.c_str());
    showsNothing_ = true;
}

void ShowCrossPromo::onEnter() {
    Layer::onEnter();
    // Nothing of an empty pop-up stays in the scene, not even the layer.
    if (showsNothing_) removeSceneFromParent();
}

void ShowCrossPromo::removeSceneFromParent() {
    removeFromParent();
}

void ShowCrossPromo::describeState(engine::Json& fields) const {
    fields.set("appName", appName)
        .set("appLink", appLink)
        .set("promoText", promoText)
        .set("picturePath", picturePath)
        .set("winSize", state::size(winSize));
}

}  // namespace game
