// What a frame costs when only what changed is redrawn, against the whole lean frame, in pairs:
// the game played in-process as the headless player plays it, every frame drawn twice in turns
// (which of the two goes first alternates), each way into a framebuffer of its own and each
// timed on its own with its glFinish, the way a host draws it (HostLoop::draw: the draw list
// built, and for the redrawn frame compared with the last one).
//
//   Damage/menu/SIZE         the idle main menu (its buttons up), 600 frames
//   Damage/room/SIZE         the idle treatment room after its chart (seed 7: scenario 4), 600
//   Damage/playthrough/SIZE  a whole playthrough of the regression corpus (play-s4-p1 at
//                            768 x 1024, play-1536x2048 at 1536 x 2048), every frame
//   Damage/unchanged/SIZE    a frame that changed nothing: the list built and compared, nothing
//                            drawn (HostLoop::draw on the room with no frame run between)
//
// A repetition of the first three is one pass: its time is the redrawn frames' total, counter
// "ratio" their total over the whole frames' total in the same pass, "frameRatio" the median of
// the frames' own ratios, "area" the share of the window's pixels redrawn. Both framebuffers are
// read back and compared every 20 frames, at every shot of the playthrough and at the end; a
// difference fails the benchmark (exit code 1). The summary gives the median over the
// repetitions of each repetition's ratio. The figures as the goals ask:
//   LP_NUM_THREADS=2 build/bench/kd_bench_damage --benchmark_repetitions=3

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/GameEntry.h"
#include "hosts/player/HeadlessServices.h"
#include "hosts/player/Script.h"
#include "hosts/shared/HostLoop.h"
#include "hosts/shared/HostPaths.h"
#include "hosts/shared/HostServices.h"
#include "hosts/shared/SceneQueries.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using Clock = std::chrono::steady_clock;

bool gPixelsDiffer = false;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

OffscreenContext& context() {
    static std::unique_ptr<OffscreenContext> ctx;
    if (!ctx) {
        std::string error;
        ctx = OffscreenContext::create(64, 64, &error);
        if (!ctx) {
            std::fprintf(stderr, "bench: no offscreen context: %s\n", error.c_str());
            std::exit(1);
        }
    }
    ctx->makeCurrent();
    return *ctx;
}

// A framebuffer of its own: it keeps its pixels from one frame to the next.
class Framebuffer {
  public:
    Framebuffer(int w, int h) : width_(w), height_(h) {
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &name_);
        bind();
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    }
    ~Framebuffer() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &name_);
        glDeleteTextures(1, &colour_);
    }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;
    void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, name_); }
    Image read() const {
        bind();
        return readFramebuffer(width_, height_);
    }

  private:
    unsigned name_ = 0, colour_ = 0;
    int width_, height_;
};

// The game in-process with the player's services, and both ways of drawing its frames.
class PairedGame {
  public:
    PairedGame(int w, int h, uint32_t seed)
        : width_(w), height_(h), partialFb_(w, h), wholeFb_(w, h) {
        setLogToStderr(false);
        char folder[] = "/tmp/kd-bench-damage-XXXXXX";
        if (!mkdtemp(folder)) std::exit(1);
        data_ = folder;
        hosts::HostConfig config;
        config.paths.assets = hosts::withSlash(hosts::defaultAssetsFolder());
        config.paths.writable = data_ + "/";
        services_ = player::HeadlessServices::create(config, seed);
        if (!services_) {
            std::fprintf(stderr, "bench: no headless services\n");
            std::exit(1);
        }
        engine_ = std::make_unique<Engine>(services_->take(),
                                           Size(static_cast<float>(w), static_cast<float>(h)));
        partialLoop_ = std::make_unique<hosts::HostLoop>(*engine_);
        wholeLoop_ = std::make_unique<hosts::HostLoop>(*engine_);
        RenderOptions whole;
        whole.redrawDamageOnly = false;
        whole_.setOptions(whole);
        game::onLibraryLoaded();
        game::nativeInit(*engine_, w, h);
    }
    ~PairedGame() {
        partialLoop_.reset();
        wholeLoop_.reset();
        engine_.reset();
        services_.reset();
        fs::remove_all(data_);
        setLogToStderr(true);
    }

    Engine& engine() { return *engine_; }
    hosts::HostLoop& loop() { return *partialLoop_; }
    void setDrawing(bool on) { drawing_ = on; }
    void startPass() {
        partialTotal_ = wholeTotal_ = 0;
        ratios_.clear();
        redrawn_ = 0;
        frames_ = 0;
    }

    // One fixed step; drawn both ways while drawing is on.
    void step() {
        clock_ += engine_->animationInterval();
        if (partialLoop_->step() && drawing_) draw();
    }
    void wait(double seconds) {
        const double target = clock_ + seconds;
        while (!engine_->hasEnded()) {
            if (!engine_->isLoopRunning()) {
                const double left = target - engine_->time();
                if (left > 0) partialLoop_->idle(left);
                break;
            }
            if (engine_->time() + engine_->animationInterval() / 2 > target + 1e-9) break;
            step();
        }
        clock_ = target;
    }
    std::optional<Vec2> centre(const std::string& name) const {
        return hosts::findNodeCentre(engine_->runningScene(), name);
    }
    bool tap(const std::string& name) {
        const auto at = centre(name);
        if (!at) return false;
        engine_->touch(engine::Touch(0, engine::TouchPhase::Began, *at));
        step();
        engine_->touch(engine::Touch(0, engine::TouchPhase::Ended, *at));
        step();
        return true;
    }

    // Both framebuffers hold the same bytes.
    bool same() {
        const bool equal = partialFb_.read().rgba == wholeFb_.read().rgba;
        if (!equal) gPixelsDiffer = true;
        return equal;
    }

    double partialTotal() const { return partialTotal_; }
    double wholeTotal() const { return wholeTotal_; }
    double ratio() const { return wholeTotal_ > 0 ? partialTotal_ / wholeTotal_ : 0; }
    double frameRatio() const { return median(ratios_); }
    double area() const {
        return frames_ ? static_cast<double>(redrawn_) / (static_cast<double>(width_) * height_) /
                             static_cast<double>(frames_)
                       : 0;
    }
    uint64_t frames() const { return frames_; }

  private:
    double drawPartial() {
        partialFb_.bind();
        hosts::HostLoop::Surface surface;
        surface.bufferAge = 1;
        surface.maySkip = true;
        const auto start = Clock::now();
        const bool drawn = partialLoop_->draw(partial_, surface);
        if (drawn) context().finish();
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        if (drawn) redrawn_ += partial_.stats().redrawnPixels;
        return t;
    }
    double drawWhole() {
        wholeFb_.bind();
        const auto start = Clock::now();
        wholeLoop_->draw(whole_, hosts::HostLoop::Surface{});
        context().finish();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    void draw() {
        double a = 0, b = 0;
        if (frames_ % 2 == 0) {
            a = drawPartial();
            b = drawWhole();
        } else {
            b = drawWhole();
            a = drawPartial();
        }
        partialTotal_ += a;
        wholeTotal_ += b;
        ratios_.push_back(a / b);
        ++frames_;
        if (frames_ % 20 == 0) same();
    }

    int width_, height_;
    std::string data_;
    std::unique_ptr<player::HeadlessServices> services_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<hosts::HostLoop> partialLoop_, wholeLoop_;
    Framebuffer partialFb_, wholeFb_;
    GlesRenderer partial_, whole_;
    bool drawing_ = false;
    double clock_ = 0;
    double partialTotal_ = 0, wholeTotal_ = 0;
    std::vector<double> ratios_;
    int64_t redrawn_ = 0;
    uint64_t frames_ = 0;
};

void report(benchmark::State& state, PairedGame& game) {
    if (!game.same()) {
        state.SkipWithError("the redrawn frames' pixels differ from the whole frames'");
        return;
    }
    state.SetIterationTime(game.partialTotal());
    state.counters["ratio"] = game.ratio();
    state.counters["frameRatio"] = game.frameRatio();
    state.counters["area"] = game.area();
    state.counters["frames"] = static_cast<double>(game.frames());
    state.counters["wholeMs"] = game.wholeTotal() * 1000;
}

// Into the room after its chart: seed 7 draws the fourth scenario, patient 1.
bool intoRoom(PairedGame& game) {
    game.wait(2);
    if (!game.tap("playItem")) return false;
    game.wait(1.5);
    if (!game.tap("playItem")) return false;
    game.wait(2.2);
    if (!game.tap("continueButton")) return false;
    game.wait(1);
    const std::string name = Engine::sceneName(game.engine().runningScene());
    return name.find("GamePlay") != std::string::npos;
}

constexpr int kIdleFrames = 600;

void Idle(benchmark::State& state, bool room, int w, int h) {
    context();
    for (auto _ : state) {
        PairedGame game(w, h, 7);
        if (room) {
            if (!intoRoom(game)) {
                state.SkipWithError("the game did not reach the room");
                return;
            }
        } else {
            game.wait(3);  // the menu's buttons are up; what goes on is its idle play
        }
        game.setDrawing(true);
        game.step();  // the first frame is drawn whole both ways
        game.startPass();
        for (int i = 0; i < kIdleFrames; ++i)
            game.step();
        report(state, game);
    }
}

// Runs a script of the regression corpus as the headless player does, drawing every frame.
bool play(PairedGame& game, const player::Script& script, std::string* error) {
    for (const player::Command& c : script.commands) {
        const auto point = [&](size_t i) -> std::optional<Vec2> {
            const player::Target& t = c.targets[i];
            if (!t.named()) return Vec2{t.x, t.y};
            auto at = game.centre(t.name);
            if (!at) *error = "no node named " + t.name + " (line " + std::to_string(c.line) + ")";
            return at;
        };
        Engine& e = game.engine();
        switch (c.op) {
            case player::Op::Wait:
                game.wait(c.seconds);
                break;
            case player::Op::Down:
            case player::Op::Move:
            case player::Op::Up:
            case player::Op::Tap: {
                const auto at = point(0);
                if (!at) return false;
                if (c.op == player::Op::Down || c.op == player::Op::Tap)
                    e.touch(engine::Touch(0, engine::TouchPhase::Began, *at));
                if (c.op == player::Op::Move)
                    e.touch(engine::Touch(0, engine::TouchPhase::Moved, *at));
                if (c.op == player::Op::Up)
                    e.touch(engine::Touch(0, engine::TouchPhase::Ended, *at));
                game.step();
                if (c.op == player::Op::Tap) {
                    e.touch(engine::Touch(0, engine::TouchPhase::Ended, *at));
                    game.step();
                }
                break;
            }
            case player::Op::Drag: {
                const auto a = point(0), b = point(1);
                if (!a || !b) return false;
                e.touch(engine::Touch(0, engine::TouchPhase::Began, *a));
                game.step();
                for (int i = 1; i <= c.steps; ++i) {
                    const float f = static_cast<float>(i) / static_cast<float>(c.steps);
                    e.touch(engine::Touch(0, engine::TouchPhase::Moved, *a + (*b - *a) * f));
                    game.step();
                }
                e.touch(engine::Touch(0, engine::TouchPhase::Ended, *b));
                game.step();
                break;
            }
            case player::Op::Back:
                e.backKey();
                game.step();
                break;
            case player::Op::Shot:
                if (!game.same()) {
                    *error = "the pixels differ at shot " + c.name;
                    return false;
                }
                break;
            default:  // the size, seed and launch are the game's making; dumps change nothing
                break;
        }
        if (e.hasEnded()) break;
    }
    return true;
}

void Playthrough(benchmark::State& state, const char* name, int w, int h) {
    context();
    std::ifstream in(fs::path(KD_REGRESSION_DIR) / (std::string(name) + ".kdscript"));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    player::ScriptError scriptError;
    const std::optional<player::Script> script = player::parseScript(text, &scriptError);
    if (!script) {
        state.SkipWithError(("the script does not parse: " + scriptError.message).c_str());
        return;
    }
    uint32_t seed = 0;
    for (const player::Command& c : script->commands) {
        if (c.op == player::Op::Seed) seed = c.seed;
        if (c.op == player::Op::Size && (c.width != w || c.height != h)) {
            state.SkipWithError("the script is for another size");
            return;
        }
    }
    for (auto _ : state) {
        PairedGame game(w, h, seed);
        game.setDrawing(true);
        game.startPass();
        std::string error;
        if (!play(game, *script, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        report(state, game);
    }
}

void Unchanged(benchmark::State& state, int w, int h) {
    context();
    PairedGame game(w, h, 7);
    if (!intoRoom(game)) {
        state.SkipWithError("the game did not reach the room");
        return;
    }
    Framebuffer fb(w, h);
    fb.bind();
    GlesRenderer renderer;
    hosts::HostLoop::Surface surface;
    surface.bufferAge = 1;
    surface.maySkip = true;
    game.loop().draw(renderer, surface);  // drawn once; from now on nothing changes
    context().finish();
    bool skipped = true;
    for (auto _ : state)
        skipped = !game.loop().draw(renderer, surface) && skipped;
    if (!skipped) state.SkipWithError("an unchanged frame was drawn");
}

struct GameSize {
    int w, h;
    const char* playthrough;
};
const GameSize kSizes[] = {{768, 1024, "play-s4-p1"}, {1536, 2048, "play-1536x2048"}};

std::string sizeName(const GameSize& s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

void registerBenchmarks() {
    for (const GameSize& size : kSizes) {
        const std::string suffix = "/" + sizeName(size);
        benchmark::RegisterBenchmark(
            ("Damage/menu" + suffix).c_str(),
            [size](benchmark::State& s) { Idle(s, false, size.w, size.h); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Damage/room" + suffix).c_str(),
                                     [size](benchmark::State& s) { Idle(s, true, size.w, size.h); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("Damage/playthrough" + suffix).c_str(),
            [size](benchmark::State& s) { Playthrough(s, size.playthrough, size.w, size.h); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Damage/unchanged" + suffix).c_str(),
                                     [size](benchmark::State& s) { Unchanged(s, size.w, size.h); })
            ->Unit(benchmark::kMicrosecond);
    }
}

// Prints each figure after the table: the median over the repetitions of each repetition's
// ratio (do not pass --benchmark_*_aggregates_only, which hides the repetitions).
class DamageReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.run_name.function_name;
            if (auto r = run.counters.find("ratio"); r != run.counters.end()) {
                ratios_[name].push_back(r->second.value);
                areas_[name].push_back(run.counters.at("area").value);
            } else {
                times_[name].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void summary() const {
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf(
            "\nRedrawn / whole lean frames, each the median over the repetitions of one pass's "
            "total ratio (LP_NUM_THREADS=%s):\n",
            threads ? threads : "unset");
        const struct {
            const char* what;
            const char* name;
            double goal;
        } figures[] = {{"idle main menu", "Damage/menu", 0.15},
                       {"idle room", "Damage/room", 0.45},
                       {"whole playthrough", "Damage/playthrough", 0.65}};
        for (const GameSize& size : kSizes) {
            for (const auto& f : figures) {
                const auto found = ratios_.find(std::string(f.name) + "/" + sizeName(size));
                if (found == ratios_.end()) continue;
                const double ratio = median(found->second);
                std::printf(
                    "%s %s: %.3f x (goal %.2f x: %s), %.1f %% of the pixels redrawn a "
                    "frame (%zu repetitions)\n",
                    f.what, sizeName(size).c_str(), ratio, f.goal,
                    ratio <= f.goal ? "met" : "NOT MET", 100 * median(areas_.at(found->first)),
                    found->second.size());
            }
            const auto unchanged = times_.find("Damage/unchanged/" + sizeName(size));
            if (unchanged != times_.end()) {
                const double us = median(unchanged->second);
                std::printf("unchanged frame %s: %.1f us (goal under 50 us: %s)\n",
                            sizeName(size).c_str(), us, us < 50 ? "met" : "NOT MET");
            }
        }
        if (gPixelsDiffer) std::printf("FAILED: a redrawn frame's pixels differ\n");
    }

  private:
    std::map<std::string, std::vector<double>> ratios_, areas_, times_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerBenchmarks();
    DamageReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    benchmark::Shutdown();
    return gPixelsDiffer ? 1 : 0;
}
