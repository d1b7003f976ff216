// The player's screenshots draw on the calling thread unless every frame is drawn: a run that
// only takes shots leaves no rasteriser workers behind (their number, one pool per core, is
// what made the sanitizer build's exit-time leak check crash now and then).

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hosts/player/Screenshots.h"
#include "hosts/shared/HostLoop.h"
#include "tests/support/TestHost.h"

namespace {

int threadCount() {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') ++n;
        }
        closedir(dir);
    }
    return n;
}

TEST(PlayerScreenshots, ShotsAloneStartNoRasteriserThreads) {
    // Meaningful in a process of its own (as CTest runs it): the display, and its threads, are
    // made once a process.
    if (std::getenv("LP_NUM_THREADS")) GTEST_SKIP() << "LP_NUM_THREADS is set";
    testhost::TestHost host(engine::Size{64, 48});
    host.run(engine::Scene::create());
    host.frame();
    const int before = threadCount();
    player::Screenshots shots(false);
    std::string error;
    hosts::HostLoop loop(host.engine());
    if (!shots.draw(loop, &error)) GTEST_SKIP() << "no GL context: " << error;
    // A queue thread or two of Mesa's may start; the workers would be two per core.
    EXPECT_LE(threadCount() - before, 2);
    const char* set = std::getenv("LP_NUM_THREADS");
    ASSERT_TRUE(set);
    EXPECT_STREQ(set, "0");
}

// What the host loop draws of a frame, and when it tells the host to present nothing.
TEST(HostLoopDrawing, OnlyWhatChangedIsDrawnAndAnUnchangedFrameNeedNotBePresented) {
    testhost::Options options;
    options.window = {64, 48};
    options.quiet = true;
    testhost::TestHost host(std::move(options));
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* sprite = engine::Sprite::create(host.engine(), "logo.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(0.02f);
    sprite->setPosition(10, 10);
    scene->addChild(sprite);
    host.run(scene);
    // No rasteriser workers: the sanitizer build's leak check at exit must scan each thread.
    setenv("LP_NUM_THREADS", "0", 0);
    std::string error;
    auto context = engine::OffscreenContext::create(64, 48, &error);
    if (!context) GTEST_SKIP() << "no GL context: " << error;
    engine::GlesRenderer renderer;
    hosts::HostLoop loop(host.engine());

    const int64_t whole = 64 * 48;
    std::vector<engine::PixelRect> told;
    const auto surface = [&](int age, bool maySkip) {
        hosts::HostLoop::Surface s;
        s.bufferAge = age;
        s.maySkip = maySkip;
        s.beforeDrawing = [&](const engine::DamageRegion& region) { told = region.rects(); };
        return s;
    };
    EXPECT_TRUE(loop.draw(renderer, surface(1, true)));
    EXPECT_EQ(renderer.stats().redrawnPixels, whole);  // the first frame is drawn whole
    EXPECT_EQ(told, (std::vector<engine::PixelRect>{{0, 0, 64, 48}}));
    // Nothing changed: not drawn, and nothing to present where the host may skip it.
    told.clear();
    EXPECT_FALSE(loop.draw(renderer, surface(1, true)));
    EXPECT_TRUE(told.empty());
    // A host that presents every frame: presented, nothing drawn on a buffer that has it.
    EXPECT_TRUE(loop.draw(renderer, surface(1, false)));
    EXPECT_EQ(renderer.stats().redrawnRects, 0u);
    // A buffer of unknown age is drawn whole.
    EXPECT_TRUE(loop.draw(renderer, surface(0, false)));
    EXPECT_EQ(renderer.stats().redrawnPixels, whole);
    // A move: only around the sprite.
    sprite->setPosition(12, 10);
    EXPECT_TRUE(loop.draw(renderer, surface(1, true)));
    EXPECT_GT(renderer.stats().redrawnPixels, 0);
    EXPECT_LT(renderer.stats().redrawnPixels, whole / 4);
    EXPECT_EQ(told.size(), 1u);
    // Lost pixels, or whole frames asked for: drawn whole, changed or not.
    loop.surfaceLost();
    EXPECT_TRUE(loop.draw(renderer, surface(1, true)));
    EXPECT_EQ(renderer.stats().redrawnPixels, whole);
    engine::RenderOptions full;
    full.redrawDamageOnly = false;
    renderer.setOptions(full);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(loop.draw(renderer, surface(1, true)));
        EXPECT_EQ(renderer.stats().redrawnPixels, whole);
    }
}

}  // namespace
