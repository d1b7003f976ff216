// The demo behind the game's two entry points, with an application object that does what the
// game's does around the loop, the music and the bridge.

#include "engine/base/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "hosts/GameEntry.h"
#include "hosts/demo/DemoScene.h"

namespace demo {
namespace {

class DemoApp : public engine::Application {
  public:
    bool onLaunch() override {
        engine::Engine* e = engine::Engine::current();
        e->setAnimationInterval(1.0 / 60.0);
        e->audio().playMusic("backgroundSound.mp3", true);
        e->runScene(DemoLayer::scene());
        return true;
    }
    void onBackground() override {
        engine::Engine* e = engine::Engine::current();
        e->stopLoop();
        e->audio().pauseMusic();
        e->audio().pauseAllEffects();
        e->bridge().send("demoBackground", std::map<std::string, std::string>{});
    }
    void onForeground() override {
        engine::Engine* e = engine::Engine::current();
        e->bridge().send("demoForeground", std::map<std::string, std::string>{});
        e->startLoop();
        e->audio().resumeMusic();
        e->audio().resumeAllEffects();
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

void nativeInit(int w, int h) {
    static demo::DemoApp app;
    engine::Engine* e = engine::Engine::current();
    if (!e) {
        engine::log("demo: nativeInit without an engine");
        return;
    }
    if (e->hasView()) return;
    e->createView({static_cast<float>(w), static_cast<float>(h)});
    e->runApplication(&app);
}

}  // namespace game
