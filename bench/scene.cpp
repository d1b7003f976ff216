// A treatment screen has a few hundred nodes; a frame of the scene layer must stay far below the
// 16 ms budget so the renderer and the game get the time.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/DrawList.h"
#include "engine/scene/Actions.h"
#include "engine/scene/ParticleDefinitions.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Png.h"
#include "tests/support/TestHost.h"

namespace {

struct BusyScene {
    std::filesystem::path dir;
    std::unique_ptr<testhost::TestHost> host;

    explicit BusyScene(int nodes) {
        dir = std::filesystem::temp_directory_path() / "kd-bench-scene";
        std::filesystem::create_directories(dir);
        testhost::writeSolidPng((dir / "a.png").string(), 64, 64);
        testhost::writeSolidPng((dir / "b.png").string(), 32, 32);
        testhost::Options o;
        o.assetsDir = dir.string();
        o.quiet = true;
        host = std::make_unique<testhost::TestHost>(std::move(o));
        auto* scene = engine::Scene::create();
        auto* layer = engine::Layer::create();
        scene->addChild(layer);
        // Groups of a parent with children, a third of them animated, a few with timers.
        for (int i = 0; i < nodes; ++i) {
            auto* s = engine::Sprite::create(host->engine(), i % 3 ? "a.png" : "b.png");
            s->setPosition(static_cast<float>(i % 20) * 30, static_cast<float>(i / 20) * 30);
            if (i % 3 == 0)
                s->run(engine::act::forever(engine::act::sequence(
                    engine::act::scaleTo(0.5, 1.1f), engine::act::scaleTo(0.5, 1.0f))));
            if (i % 10 == 0) s->scheduleEvery("tick", 0.5, [] {});
            layer->addChild(s, i % 4);
        }
        host->run(scene);
        host->frame();
    }
    ~BusyScene() {
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_Frame(benchmark::State& state) {
    BusyScene busy(static_cast<int>(state.range(0)));
    for (auto _ : state)
        busy.host->frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame)->Arg(300)->Arg(1000);

void BM_BuildDrawList(benchmark::State& state) {
    BusyScene busy(static_cast<int>(state.range(0)));
    engine::DrawList list;
    for (auto _ : state) {
        busy.host->engine().buildDrawList(list);
        benchmark::DoNotOptimize(list.quadCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildDrawList)->Arg(300)->Arg(1000);

// One fireworks burst made from its file, as the room makes one at every finished spot: the
// definition read and parsed each time (the cache emptied first) or shared from the cache.
void BM_ParticleEffect(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    // The game's fireworks file in the built assets.
    testhost::Options o;
    o.quiet = true;
    testhost::TestHost host(std::move(o));
    auto& definitions = engine::ParticleDefinitions::shared();
    for (auto _ : state) {
        if (!cached) definitions.clear();
        auto* effect = engine::ParticleSystem::create(host.engine(), "pastelfirework.plist");
        if (!effect) {
            state.SkipWithError("pastelfirework.plist does not load (build kd_assets)");
            return;
        }
        benchmark::DoNotOptimize(effect);
        state.PauseTiming();
        host.frame();  // releases the effect, never added to a scene
        state.ResumeTiming();
    }
    state.SetLabel(cached ? "cached" : "read and parsed");
}
BENCHMARK(BM_ParticleEffect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
