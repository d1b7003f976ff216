/*
 * Puts one screen of sprites, a label and a menu together and counts what happens to it. scene()
 * makes the layer, whose init() counts the launch in the store, registers the reply selector and
 * builds the screen last. From then on input drives it: a touch or the play button ends in
 * fireworksAt(), a reply from the bridge raises its own counter, and describeState() hands out the
 * four counts. Each picture is checked for null, so one that cannot be made leaves a gap and the
 * rest of the screen still stands.
 */
#include "hosts/demo/DemoScene.h"

#include <algorithm>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Stage.h"
#include "engine/services/Context.h"

namespace demo {

using engine::Vec2;

engine::Scene* DemoLayer::scene(engine::Context& context) {
    engine::Scene* scene = engine::Scene::create();
    // When the layer cannot be made the caller still gets a scene, only an empty one.
    if (DemoLayer* layer = create(context)) scene->addChild(layer);
    return scene;
}

bool DemoLayer::init(engine::Context& context) {
    if (!Layer::init()) return false;
    // Must come before buildScreen(), which reads everything through context().
    setContext(context);
    setName("DemoLayer");
    engine::UserDefaults& store = context.defaults();
    // A store that holds 4 makes this launch 5; the flush puts the new count out now instead of
    // leaving it to a later save.
    launches_ = store.getInt(kLaunchesKey) + 1;
    store.setInt(kLaunchesKey, launches_);
    store.flush();
    context.bridge().registerSelector(kSelectorGroup, kSelectorName, this,
                                      [](engine::Node* target, const engine::BridgeParams&) {
                                          // The lambda captures nothing and gets the layer back as
                                          // `target`; the cast holds because `this` was registered
                                          // just above.
                                          static_cast<DemoLayer*>(target)->replies_++;
                                      });
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    buildScreen();
    return true;
}

void DemoLayer::buildScreen() {
    engine::Context& c = *context();
    const engine::Size win = c.windowSize();

    background_ = engine::Sprite::create(c, "splash-bg.png");
    if (background_) {
        background_->setName("background");
        const engine::Size s = background_->contentSize();
        background_->setPosition(win.width / 2, win.height / 2);
        if (s.width > 0 && s.height > 0) {
            // Each axis has its own scale, so the picture fills the window exactly even if that
            // stretches it: 384x1024 in a 768x1024 window gives 2 and 1. The size check keeps a
            // zero out of the division.
            background_->setScale(win.width / s.width, win.height / s.height);
        }
        addChild(background_, -1);
    }

    // The logo drops in with a bounce, then breathes for ever.
    logo_ = engine::Sprite::create(c, "logo.png");
    if (logo_) {
        logo_->setName("logo");
        // Starts outside the window: at a height of 1024 it begins at about 1331 and lands at
        // about 799.
        logo_->setPosition(win.width / 2, win.height * 1.3f);
        addChild(logo_, 1);
        // The endless part has to be the last step, since nothing after it in the sequence would
        // ever run. One breath takes 1.2 seconds.
        logo_->run(engine::act::sequence(
            engine::act::bounceOut(engine::act::moveTo(1.0, {win.width / 2, win.height * 0.78f})),
            engine::act::forever(engine::act::sequence(engine::act::scaleTo(0.6, 1.08f),
                                                       engine::act::scaleTo(0.6, 1.0f)))));
    }

    if (engine::Sprite* character = engine::Sprite::create(c, "character.png")) {
        character->setName("character");
        character->setPosition(win.width / 2, win.height * 0.42f);
        // At most half the window's height and never enlarged: in a window 1024 high, a picture
        // 1024 tall gets 0.5 and one 300 tall stays at 1.
        const float fit = std::min(1.0f, win.height * 0.5f / character->contentSize().height);
        character->setScale(fit);
        addChild(character, 0);
    }

    hint_ = engine::Label::create(c, "Tap for fireworks", "bold", 40);
    if (hint_) {
        hint_->setName("hint");
        hint_->setPosition(win.width / 2, win.height * 0.08f);
        addChild(hint_, 2);
    }

    playItem_ = engine::MenuItem::create(c, "play_button.png", "play_button.png",
                                         [this](engine::MenuItem*) { playClicked(); });
    if (playItem_) {
        playItem_->setName("playItem");
        playItem_->setPosition(win.width / 2, win.height * 0.2f);
        engine::Menu* menu = engine::Menu::create({playItem_});
        menu->setName("menu");
        addChild(menu, 3);
    }
}

void DemoLayer::playClicked() {
    // Raised before the message is sent, so the first play reports "1".
    ++plays_;
    context()->audio().playEffect("btntap.mp3", false);
    context()->bridge().send("demoPlay",
                             std::map<std::string, std::string>{{"plays", std::to_string(plays_)}});
    // A squash and stretch on the button.
    playItem_->run(engine::act::sequence(engine::act::scaleTo(0.1, 1.2f, 0.85f),
                                         engine::act::scaleTo(0.1, 0.9f, 1.1f),
                                         engine::act::scaleTo(0.1, 1.0f)));
    // Calls the effect directly, not through onTouch(), so a play does not add to fireworks_.
    fireworksAt(playItem_->position());
}

void DemoLayer::fireworksAt(Vec2 point) {
    engine::ParticleSystem* burst =
        engine::ParticleSystem::create(*context(), "pastelfirework.plist");
    if (!burst) return;
    burst->setName("fireworks");
    burst->setPosition(point);
    // Above everything else on the layer, which uses the orders -1 to 3.
    addChild(burst, 4);
    // Gone once its sparkles have faded.
    burst->run(engine::act::sequence(engine::act::delay(2.0),
                                     engine::act::call([burst] { burst->removeFromParent(); })));
}

void DemoLayer::onTouch(const engine::Touch& touch) {
    // One burst per finger put down; its moves and its lifting are ignored.
    if (touch.phase != engine::TouchPhase::Began) return;
    ++fireworks_;
    fireworksAt(touch.location);
}

void DemoLayer::backKeyPressed() {
    engine::log("demo: back key, closing");
    stage()->end();
}

void DemoLayer::describeState(engine::Json& fields) const {
    fields["launches"] = launches_;
    fields["plays"] = plays_;
    fields["fireworks"] = fireworks_;
    fields["replies"] = replies_;
}

}  // namespace demo
