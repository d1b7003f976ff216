// A flood of touches into the engine's input queue from several threads, no frame taking them:
// the cost of one push, and the queue's length when each thread is done (the "queued" counter):
// one begin and one move per finger for moves, the bound for taps.
#include <benchmark/benchmark.h>

#include "engine/scene/InputQueue.h"

namespace {

using engine::InputEvent;
using engine::InputQueue;

InputQueue* queue = nullptr;

// Once per run, before its threads start and after they end.
void setUp(const benchmark::State&) {
    queue = new InputQueue;
}
void tearDown(const benchmark::State&) {
    delete queue;
    queue = nullptr;
}

// The length each thread sees when it is done (the queue only grows: no frame takes it).
void reportLength(benchmark::State& state) {
    state.counters["queued"] =
        benchmark::Counter(static_cast<double>(queue->size()), benchmark::Counter::kAvgThreads);
}

// Each thread is a finger that pressed once and moves for ever: every move merges.
void BM_FloodOfMoves(benchmark::State& state) {
    const int finger = state.thread_index();
    queue->push({engine::Touch(finger, engine::TouchPhase::Began, {10, 10}), false, true});
    float y = 0;
    for (auto _ : state)
        queue->push(
            {engine::Touch(finger, engine::TouchPhase::Moved, {10, y += 0.25f}), false, true});
    state.SetItemsProcessed(state.iterations());
    reportLength(state);
}
BENCHMARK(BM_FloodOfMoves)->Setup(setUp)->Teardown(tearDown)->Threads(1)->Threads(4)->Threads(8);

// Each thread taps without end: once the queue is full, begins are dropped and so are their ends.
void BM_FloodOfTaps(benchmark::State& state) {
    const int finger = state.thread_index();
    for (auto _ : state) {
        queue->push({engine::Touch(finger, engine::TouchPhase::Began, {10, 10}), false, true});
        queue->push({engine::Touch(finger, engine::TouchPhase::Ended, {10, 10}), false, true});
    }
    state.SetItemsProcessed(2 * state.iterations());
    reportLength(state);
}
BENCHMARK(BM_FloodOfTaps)->Setup(setUp)->Teardown(tearDown)->Threads(1)->Threads(8);

}  // namespace

BENCHMARK_MAIN();
