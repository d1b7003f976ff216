#pragma once
// A small scene that exercises what the hosts drive: sprites from the built assets, a menu, an
// action chain, a label, a particle effect, the store, the bridge and the back key. It stands in
// for the game behind the same two entry points (hosts/GameEntry.h) in `kids-doctor-demo`, which
// the player's own tests run so they do not change whenever the game does.

#include <cstdint>

#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
}

namespace demo {

// Store key counting the launches seen by this data folder.
inline constexpr const char* kLaunchesKey = "demoLaunches";
// The selector the Java side may call back: `reply DemoSelectors demoReply`.
inline constexpr const char* kSelectorGroup = "DemoSelectors";
inline constexpr const char* kSelectorName = "demoReply";

class DemoLayer : public engine::Layer {
  public:
    // Everything the demo needs comes from the context it is made with.
    static DemoLayer* create(engine::Context& context) { return engine::make<DemoLayer>(context); }
    static engine::Scene* scene(engine::Context& context);
    bool init(engine::Context& context);
    const char* typeName() const override { return "DemoLayer"; }

    void onTouch(const engine::Touch& touch) override;
    void backKeyPressed() override;
    // launches, plays, fireworks (touches that made one), replies.
    void describeState(engine::Json& fields) const override;

    void playClicked();
    void fireworksAt(engine::Vec2 point);

  private:
    void buildScreen();
    engine::Sprite* background_ = nullptr;
    engine::Sprite* logo_ = nullptr;
    engine::Label* hint_ = nullptr;
    engine::MenuItem* playItem_ = nullptr;
    int32_t launches_ = 0;
    int plays_ = 0;
    int fireworks_ = 0;
    int replies_ = 0;
};

}  // namespace demo
