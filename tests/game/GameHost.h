#pragma once
// The game on the in-process test host: launch through the library's entry, run one screen on
// its own, step the virtual clock to exact times, and read the running screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/Sprite.h"
#include "tests/support/TestHost.h"

namespace gametest {

// One frame of the virtual clock (the engine's animation interval).
constexpr double kFrame = 1.0 / 60.0;

inline testhost::Options quietOptions(engine::Size window, std::string assets = {}) {
    testhost::Options o;
    o.window = window;
    o.assetsDir = std::move(assets);
    o.quiet = true;  // the layout logs every scaled node
    return o;
}

class GameHost : public testhost::TestHost {
  public:
    explicit GameHost(engine::Size window = {768, 1024}, std::string assets = {})
        : TestHost(quietOptions(window, std::move(assets))) {}
    explicit GameHost(testhost::Options options) : TestHost(std::move(options)) {}

    // The Java side loads the library and initialises the renderer: the launch sequence.
    void launch();

    // Runs frames until the engine's clock reads at least t (seconds since the engine began).
    void advanceTo(double t);
    double now() { return engine().time(); }

    // The running scene's screen (its first layer), as its class.
    template <class T>
    T* screen() {
        return dynamic_cast<T*>(engine::Engine::sceneLayer(scene()));
    }
    std::string screenName() { return engine::Engine::sceneName(scene()); }

    // Messages sent, by name, in order.
    std::vector<std::string> messages();
    // Effects played, stops and volume changes, as "op file" strings, in order.
    std::vector<std::string> audioOps();
    // Trace events of kind "scene" whose op is `op`.
    std::vector<engine::Json> sceneEvents(const std::string& op);
    // Log lines containing `part`.
    size_t logCount(const std::string& part);

    engine::Sprite* sprite(const std::string& name) {
        return dynamic_cast<engine::Sprite*>(find(name));
    }
};

// Float comparisons for positions computed in single precision.
#define EXPECT_NEAR_PT(p, ex, ey)        \
    do {                                 \
        EXPECT_NEAR((p).x, (ex), 0.01f); \
        EXPECT_NEAR((p).y, (ey), 0.01f); \
    } while (0)

}  // namespace gametest
