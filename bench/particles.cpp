// What a hostile particle file can cost: the game's wash played with its own effects and with
// every effect's file replaced by a hostile one, on the offscreen context (Mesa's llvmpipe).
//
//   Wash/busiest/FILES/WxH  the costliest frame of the wash (the most pixels under its quads:
//                           fireworks over the finished spots and the star, bubbles on the
//                           sponge) with the shipped effects and with FILES (hostile: the
//                           issue's 10000 particles of 1500 points; utmost: every value at its
//                           limit, endless, ten seconds a particle), drawn in turns within each
//                           iteration; counter "ratio" is the median of the pairs' hostile /
//                           shipped, the goal at most 2
//   Wash/walk/FILES         the wash as a script of the headless player, a whole process with
//                           its three screenshots, wall time; the goal for the hostile files is
//                           under 2 s
//
// The summary after the table gives each repetition's ratio and their median:
//   LP_NUM_THREADS=2 build/bench/kd_bench_particles --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/base/DrawList.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/GameEntry.h"
#include "hosts/player/HeadlessServices.h"
#include "hosts/shared/HostPaths.h"
#include "hosts/shared/HostServices.h"
#include "hosts/shared/SceneQueries.h"
#include "tests/player/PlayerRun.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

const char* const kEffects[] = {"bubbleparticle.plist", "pastelfirework.plist",
                                "brushparticle1.plist"};

// Every value at its limit: as many particles as a file may have, as large as they may be,
// living as long as they may, emitted without end.
const char* const kUtmost = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>duration</key><real>-1</real>
<key>maxParticles</key><integer>1000</integer>
<key>particleLifespan</key><real>10</real>
<key>speed</key><real>40</real><key>angleVariance</key><real>180</real>
<key>sourcePositionVariancex</key><real>300</real><key>sourcePositionVariancey</key><real>300</real>
<key>startParticleSize</key><real>256</real><key>finishParticleSize</key><real>256</real>
<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>1</real>
<key>textureFileName</key><string>particle_sparkle.png</string>
</dict></plist>
)";

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The built assets, or a folder of links to them with every effect's file replaced.
struct AssetFolders {
    fs::path shipped = hosts::defaultAssetsFolder();
    fs::path root;
    std::map<std::string, fs::path> folders;

    AssetFolders() {
        root = fs::temp_directory_path() / ("kd-bench-particles-" + std::to_string(getpid()));
        const std::string issue =
            readText(fs::path(KD_BENCH_FIXTURES_DIR) / "hostile" / "plist-10000-of-1500.plist");
        if (issue.empty()) {
            std::fprintf(stderr, "bench: no hostile particle file in %s\n", KD_BENCH_FIXTURES_DIR);
            std::exit(1);
        }
        folders["shipped"] = shipped;
        make("hostile", issue);
        make("utmost", kUtmost);
    }
    ~AssetFolders() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void make(const std::string& name, const std::string& effect) {
        const fs::path folder = root / name;
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(shipped))
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        for (const char* file : kEffects) {
            fs::remove(folder / file);
            std::ofstream(folder / file) << effect;
        }
        folders[name] = folder;
    }
};

AssetFolders& assets() {
    static AssetFolders folders;
    return folders;
}

OffscreenContext& context(int w, int h) {
    static std::unique_ptr<OffscreenContext> ctx;
    if (!ctx) {
        std::string error;
        ctx = OffscreenContext::create(w, h, &error);
        if (!ctx) {
            std::fprintf(stderr, "bench: no offscreen context: %s\n", error.c_str());
            std::exit(1);
        }
    }
    ctx->makeCurrent();
    ctx->resize(w, h);
    return *ctx;
}

// The pixels under a list's quads (each quad's box, clipped to the window): what a frame costs
// the rasteriser, near enough to pick the costliest frame of a walk.
double pixelsUnder(const DrawList& list, Size window) {
    double total = 0;
    const auto& v = list.vertices();
    for (size_t q = 0; q + 3 < v.size(); q += 4) {
        float x0 = v[q].x, x1 = v[q].x, y0 = v[q].y, y1 = v[q].y;
        for (size_t i = q + 1; i < q + 4; ++i) {
            x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
            y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
        }
        const double w = std::clamp(x1, 0.0f, window.width) - std::clamp(x0, 0.0f, window.width);
        const double h = std::clamp(y1, 0.0f, window.height) - std::clamp(y0, 0.0f, window.height);
        if (w > 0 && h > 0) total += w * h;
    }
    return total;
}

// The game played in-process as the headless player plays a script (seed 7: the fourth
// scenario) up to the end of the wash; its costliest frame's list is kept, with the engine
// alive for the textures the list points at.
struct Wash {
    std::unique_ptr<player::HeadlessServices> services;
    std::unique_ptr<Engine> engine;
    std::string data;
    DrawList busiest;
    double busiestPixels = 0;
    size_t particles = 0;  // quads of the busiest frame

    Wash(const fs::path& folder, int w, int h) {
        setLogToStderr(false);
        char dir[] = "/tmp/kd-bench-wash-XXXXXX";
        if (!mkdtemp(dir)) std::exit(1);
        data = dir;
        hosts::HostConfig config;
        config.paths.assets = hosts::withSlash(folder.string());
        config.paths.writable = data + "/";
        services = player::HeadlessServices::create(config, 7);
        if (!services) {
            std::fprintf(stderr, "bench: no headless services\n");
            std::exit(1);
        }
        engine = std::make_unique<Engine>(services->take(),
                                          Size(static_cast<float>(w), static_cast<float>(h)));
        game::onLibraryLoaded();
        game::nativeInit(*engine, w, h);
        wait(2);
        tap("playItem");
        wait(1.5);
        tap("playItem");
        wait(2);
        tap("continueButton");
        wait(1);
        // The sponge rubbed over each spot until it is clean, each with its fireworks, then the
        // completion's star and fireworks.
        const Vec2 spots[] = {centre("foamDirt1"), centre("foamDirt3"), centre("foamDirt4")};
        engine->touch(engine::Touch(0, engine::TouchPhase::Began, centre("foamButton")));
        engine->frame();
        DrawList list;
        auto keepBusiest = [&] {
            engine->buildDrawList(list);
            const double pixels = pixelsUnder(list, engine->windowSize());
            if (pixels > busiestPixels) {
                busiestPixels = pixels;
                std::swap(list, busiest);
            }
        };
        for (const Vec2& spot : spots) {
            for (int i = 0; i < 262; ++i) {
                engine->touch(engine::Touch(0, engine::TouchPhase::Moved,
                                            {spot.x + static_cast<float>(i % 2), spot.y}));
                engine->frame();
                keepBusiest();
            }
        }
        for (int i = 0; i < 120; ++i) {
            engine->frame();
            keepBusiest();
        }
        setLogToStderr(true);
    }
    ~Wash() {
        busiest.clear();
        engine.reset();
        services.reset();
        fs::remove_all(data);
    }
    void wait(double seconds) {
        for (int f = static_cast<int>(seconds * 60 + 0.5); f > 0; --f)
            engine->frame();
    }
    Vec2 centre(const char* name) {
        auto at = hosts::findNodeCentre(engine->runningScene(), name);
        if (!at) {
            std::fprintf(stderr, "bench: no node '%s' in the game\n", name);
            std::exit(1);
        }
        return *at;
    }
    void tap(const char* name) {
        const Vec2 at = centre(name);
        engine->touch(engine::Touch(0, engine::TouchPhase::Began, at));
        engine->frame();
        engine->touch(engine::Touch(0, engine::TouchPhase::Ended, at));
        engine->frame();
    }
};

// Played once per folder and size; ended by main before the program's statics.
std::map<std::string, std::unique_ptr<Wash>> gWashes;

Wash& wash(const std::string& files, int w, int h) {
    auto& played = gWashes[files + "/" + std::to_string(w)];
    if (!played) played = std::make_unique<Wash>(assets().folders.at(files), w, h);
    return *played;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each iteration draws the shipped busiest frame and the hostile one, each timed on its own, so
// a machine whose load changes over the run moves both alike.
void BusiestPaired(benchmark::State& state, const std::string& files, int w, int h) {
    OffscreenContext& ctx = context(w, h);
    const Wash& shipped = wash("shipped", w, h);
    const Wash& hostile = wash(files, w, h);
    GlesRenderer renderer;
    auto timed = [&](const DrawList& list) {
        const auto start = std::chrono::steady_clock::now();
        renderer.render(list, ctx.size(), {0, 0, 0, 255});
        ctx.finish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    timed(shipped.busiest);  // the textures uploaded
    timed(hostile.busiest);
    std::vector<double> ratios;
    double shippedTotal = 0;
    for (auto _ : state) {
        const double t0 = timed(shipped.busiest);
        const double t1 = timed(hostile.busiest);
        state.SetIterationTime(t1);
        shippedTotal += t0;
        ratios.push_back(t1 / t0);
    }
    state.counters["ratio"] = median(ratios);
    timed(shipped.busiest);
    state.counters["shipped_draws"] = renderer.stats().drawCalls;
    timed(hostile.busiest);
    state.counters["hostile_draws"] = renderer.stats().drawCalls;
    state.counters["shipped_ms"] = 1000 * shippedTotal / static_cast<double>(ratios.size());
    state.counters["shipped_quads"] = static_cast<double>(shipped.busiest.quadCount());
    state.counters["hostile_quads"] = static_cast<double>(hostile.busiest.quadCount());
    // The pixels under the quads, in windows.
    state.counters["shipped_windows"] = shipped.busiestPixels / (static_cast<double>(w) * h);
    state.counters["hostile_windows"] = hostile.busiestPixels / (static_cast<double>(w) * h);
}

// The wash of the playthroughs (scenario 1) as a script, with its three screenshots.
const char* const kWashWalk =
    "size 768 1024\nseed 0\nlaunch\nwait 1.3\ntap @playItem\nwait 1.3\ntap @playItem\n"
    "wait 2.2\ntap @continueButton\nwait 0.5\n"
    "down @foamButton\nmove @foamDirt1\nwait 0.1\nshot wash-sponge\nup @foamDirt1\n"
    "drag @foamDirt1 @foamDirt1 120\nshot wash-half\ndrag @foamDirt1 @foamDirt1 140\n"
    "wait 0.1\nshot wash-done\nstate\n";

void Walk(benchmark::State& state, const std::string& files) {
    playertest::RunOptions options;
    options.extraArgs = {"--assets", assets().folders.at(files).string()};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        playertest::Run r = playertest::runScript(playertest::gameBinary(), kWashWalk, options);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (r.exitCode != 0) {
            state.SkipWithError(r.err.c_str());
            return;
        }
        const auto states = r.events("state");
        if (states.empty() || !states.back()["fields"].value("washCompleted", false)) {
            state.SkipWithError("the wash did not complete");
            return;
        }
    }
}

const std::pair<int, int> kSizes[] = {{768, 1024}, {1536, 2048}};

void registerBenchmarks() {
    for (const char* files : {"hostile", "utmost"}) {
        for (const auto& [w, h] : kSizes) {
            const std::string name = std::string("Wash/busiest/") + files + "/" +
                                     std::to_string(w) + "x" + std::to_string(h);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [files, w = w, h = h](benchmark::State& state) {
                                             BusiestPaired(state, files, w, h);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
    }
    for (const char* files : {"shipped", "hostile", "utmost"}) {
        benchmark::RegisterBenchmark((std::string("Wash/walk/") + files).c_str(),
                                     [files](benchmark::State& state) { Walk(state, files); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
}

// Prints, after the table, each paired benchmark's ratio per repetition and their median.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            if (auto ratio = run.counters.find("ratio"); ratio != run.counters.end())
                ratios_[run.benchmark_name()].push_back(ratio->second.value);
            else
                walks_[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void summary() const {
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("\nThe busiest wash frame, hostile / shipped (LP_NUM_THREADS=%s; goal <= 2):\n",
                    threads ? threads : "unset");
        for (const auto& [name, ratios] : ratios_) {
            std::printf("  %s: median %.3f x over %zu repetitions (", name.c_str(), median(ratios),
                        ratios.size());
            for (size_t i = 0; i < ratios.size(); ++i)
                std::printf("%s%.3f", i ? ", " : "", ratios[i]);
            std::printf(")\n");
        }
        std::printf("The wash walk, a whole player run (goal for hostile files < 2000 ms):\n");
        for (const auto& [name, times] : walks_)
            std::printf("  %s: median %.0f ms\n", name.c_str(), median(times));
    }

  private:
    std::map<std::string, std::vector<double>> ratios_;
    std::map<std::string, std::vector<double>> walks_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    gWashes.clear();
    benchmark::Shutdown();
    return 0;
}
