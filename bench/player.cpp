// The headless player end to end: a scripted minute of play should take a fraction of a second,
// since frames are drawn only when a shot asks; drawing every frame shows the renderer's share.
// Each iteration is a whole kids-doctor process (start-up included), as tests and CI run it.

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
