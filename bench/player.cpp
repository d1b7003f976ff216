// The headless player end to end: a scripted minute of play should take a fraction of a second,
// since frames are drawn only when a shot asks; drawing every frame shows the renderer's share.
// Each iteration is a whole kids-doctor process (start-up included), as tests and CI run it.
//
// Pair/*: two ways of running one script, whole processes in turns (the first of the two
// alternating): counter "ratio" is the median of the turns' A / B, the time A's. Forty seconds
// of the main menu and the patients drawn every frame, redrawn where they changed against whole
// (--full-redraw); and rasterised on the player's own thread (LP_NUM_THREADS=0) against the
// rasteriser's threads as the environment sets them (LP_NUM_THREADS=2 as the figures ask).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/player/PlayerRun.h"

namespace {

// Patient 1 is on stage once the selection has settled; its chart is sent away in the room.
const char* kToTheRoom =
    "launch\nwait 2.5\ntap @playItem\nwait 1.5\ntap @patient1Button\nwait 1.5\ntap "
    "@playItem\nwait 2.2\ntap @continueButton\nwait 0.5\n";

// The layer of the running scene at the script's last `state` line; "" without one.
std::string lastLayer(const playertest::Run& r) {
    const std::vector<engine::Json> states = r.events("state");
    return states.empty() ? "" : states.back().value("layer", "");
}

// `ending`: the layer the script must end on (its last line a `state`), or null.
void run(benchmark::State& state, const std::string& script, std::vector<std::string> args,
         double seconds, const char* ending = nullptr) {
    playertest::RunOptions options;
    options.extraArgs = std::move(args);
    for (auto _ : state) {
        playertest::Run r = playertest::runScript(playertest::gameBinary(), script, options);
        if (r.exitCode != 0) {
            state.SkipWithError(r.err.c_str());
            return;
        }
        if (ending && lastLayer(r).find(ending) == std::string::npos) {
            state.SkipWithError(("the run ended on '" + lastLayer(r) + "', not " + ending).c_str());
            return;
        }
        benchmark::DoNotOptimize(r.trace.size());
    }
    // Items are frames of play.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * seconds * 60));
}

void BM_MinuteInTheRoomUndrawn(benchmark::State& state) {
    // A room's layer is named for its scenario (char4GamePlay).
    run(state, std::string(kToTheRoom) + "wait 60\nstate\n", {}, 68.2 + 8.0 / 60, "GamePlay");
}
BENCHMARK(BM_MinuteInTheRoomUndrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FiveSecondsDrawingEveryFrame(benchmark::State& state) {
    run(state, "launch\nwait 5\n", {"--draw-every-frame"}, 5);
}
BENCHMARK(BM_FiveSecondsDrawingEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaunchAndOneShot(benchmark::State& state) {
    run(state, "launch\nwait 1\nshot menu\n", {}, 1);
}
BENCHMARK(BM_LaunchAndOneShot)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Way {
    std::vector<std::string> args;
    std::optional<std::string> threads;  // LP_NUM_THREADS for the run; none: the environment's
};

double timedRun(const std::string& script, const Way& way, std::string* error) {
    const char* inherited = std::getenv("LP_NUM_THREADS");
    const std::optional<std::string> saved =
        inherited ? std::optional<std::string>(inherited) : std::nullopt;
    if (way.threads) setenv("LP_NUM_THREADS", way.threads->c_str(), 1);
    playertest::RunOptions options;
    options.extraArgs = way.args;
    const auto start = std::chrono::steady_clock::now();
    playertest::Run r = playertest::runScript(playertest::gameBinary(), script, options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (saved)
        setenv("LP_NUM_THREADS", saved->c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
    if (r.exitCode != 0) *error = r.err;
    return seconds;
}

void paired(benchmark::State& state, const std::string& script, const Way& a, const Way& b) {
    std::vector<double> ratios;
    for (auto _ : state) {
        std::string error;
        double ta = 0, tb = 0;
        if (ratios.size() % 2 == 0) {
            ta = timedRun(script, a, &error);
            tb = timedRun(script, b, &error);
        } else {
            tb = timedRun(script, b, &error);
            ta = timedRun(script, a, &error);
        }
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(ta);
        ratios.push_back(ta / tb);
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    state.counters["ratio"] = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}

const char* kFortySeconds = "launch\nwait 20\ntap @playItem\nwait 20\n";

void Pair_FortySecondsRedrawnOrWhole(benchmark::State& state) {
    paired(state, kFortySeconds, {{"--draw-every-frame"}, std::nullopt},
           {{"--draw-every-frame", "--full-redraw"}, std::nullopt});
}
BENCHMARK(Pair_FortySecondsRedrawnOrWhole)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void Pair_FortySecondsOneThreadOrThreads(benchmark::State& state) {
    paired(state, kFortySeconds, {{"--draw-every-frame", "--full-redraw"}, "0"},
           {{"--draw-every-frame", "--full-redraw"}, std::nullopt});
}
BENCHMARK(Pair_FortySecondsOneThreadOrThreads)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
