// The demo behind the game's two entry points, with an application object that does what the
// game's does around the loop, the music and the bridge.

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "hosts/GameEntry.h"
#include "hosts/demo/DemoScene.h"

namespace demo {
namespace {

class DemoApp : public engine::Application {
  public:
    bool onLaunch(engine::Engine& e) override {
        e.setAnimationInterval(1.0 / 60.0);
        e.audio().playMusic("backgroundSound.mp3", true);
        e.runScene(DemoLayer::scene(e));
        return true;
    }
    void onBackground(engine::Engine& e) override {
        e.stopLoop();
        e.audio().pauseMusic();
        e.audio().pauseAllEffects();
        e.bridge().send("demoBackground", std::map<std::string, std::string>{});
    }
    void onForeground(engine::Engine& e) override {
        e.bridge().send("demoForeground", std::map<std::string, std::string>{});
        e.startLoop();
        e.audio().resumeMusic();
        e.audio().resumeAllEffects();
    }
};

}  // namespace
}  // namespace demo

namespace game {

void onLibraryLoaded() {}

// The demo has no way out of the game to guard.
void setParentalGate(bool) {}

// The demo's words are English only.
void setLanguage(engine::Engine&, const std::string&) {}
void setLanguage(engine::Engine&, const std::vector<std::string>&) {}

void nativeInit(engine::Engine& engine, int w, int h) {
    static demo::DemoApp app;
    if (engine.hasView()) return;
    engine.createView({static_cast<float>(w), static_cast<float>(h)});
    engine.runApplication(&app);
}

}  // namespace game
