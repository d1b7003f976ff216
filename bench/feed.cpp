// What reading a large promotion feed costs the frame it arrives in, natively: the feed client on
// a real engine with the desktop's SQLite store (no trace) and pugixml, the feed answered at
// once by an HTTP stand-in; each iteration is one feed from its response to the picture's
// request, frames paced as a window's, and the figure is the longest frame of it (the gap a
// player would see). The goal for a feed
// under the caps is 50 ms. Feeds (built here): "games-7.4MB" (games with long texts, as the
// issue's), "games-8MiB" (the most games within the node limit, filling the byte cap),
// "empty-8MiB" (empty elements up to the byte cap: refused before any tree is built).
//
//   build/bench/kd_bench_feed --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/pugixml/PugiXmlReader.h"
#include "engine/backends/random/Randoms.h"
#include "engine/backends/sqlite/SqliteDefaults.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "game/promo/DetailForCrossPromotion.h"
#include "tests/support/Fakes.h"

namespace {

namespace fs = std::filesystem;

std::string gamesFeed(size_t bytes, size_t games) {
    const std::string head = "<xml><games>", tail = "</games></xml>";
    const size_t per = (bytes - head.size() - tail.size()) / games;
    std::string out = head;
    out.reserve(bytes);
    for (size_t i = 0; i < games; ++i) {
        const std::string name = "Game " + std::to_string(i);
        const std::string start = "<game><name>" + name + "</name><url>https://store.test/" +
                                  std::to_string(i) + "</url><promotext>";
        const std::string end =
            "</promotext><image>https://pic.test/" + std::to_string(i) + ".png</image></game>";
        out += start;
        out.append(per > start.size() + end.size() ? per - start.size() - end.size() : 1, 'p');
        out += end;
    }
    return out + tail;
}

std::string emptyFeed(size_t bytes) {
    std::string out = "<xml><l>";
    while (out.size() + 4 + 10 <= bytes)
        out += "<a/>";
    return out + "</l></xml>";
}

const std::string& feedNamed(const std::string& name) {
    static const std::string games74 = gamesFeed(7400000, 8000);
    static const std::string games8 = gamesFeed(size_t{8} << 20, 11100);
    static const std::string empty8 = emptyFeed(size_t{8} << 20);
    return name == "games-7.4MB" ? games74 : name == "games-8MiB" ? games8 : empty8;
}

void Feed(benchmark::State& state, const std::string& name) {
    engine::setLogToStderr(false);
    const std::string& feed = feedNamed(name);
    char dir[] = "/tmp/kd-bench-feed-XXXXXX";
    if (!mkdtemp(dir)) std::exit(1);
    std::vector<double> gaps;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Services s;
        s.paths.writable = std::string(dir) + "/";
        s.promoServer = "http://promo.test";
        auto http = std::make_unique<testhost::FakeHttp>();
        testhost::FakeHttp* client = http.get();
        s.http = std::move(http);
        s.defaults = std::make_unique<engine::SqliteDefaults>(
            engine::SqliteDefaults::pathIn(s.paths.writable));
        s.xml = std::make_unique<engine::PugiXmlReader>();
        s.random = std::make_unique<engine::SeededRandom>(3);
        s.bridge = std::make_unique<testhost::FakeBridge>();
        engine::Engine engine(std::move(s), {768, 1024});
        engine.runScene(engine::Scene::create());
        engine.frame();
        game::DetailForCrossPromotion::create()->downloadFile(
            game::DetailForCrossPromotion::feedUrl());
        client->respondOk(0, feed);
        state.ResumeTiming();
        double longest = 0;
        // The response, and every frame after it, a sixtieth of a second apart as a window's
        // are, until the picture is asked for (or the feed was refused: a second after).
        const auto first = std::chrono::steady_clock::now();
        for (int f = 0; f < 600 && client->requests.size() < 2; ++f) {
            const auto start = first + std::chrono::microseconds(16667) * f;
            std::this_thread::sleep_until(start);
            const auto began = std::chrono::steady_clock::now();
            engine.frame();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - began)
                                            .count());
            if (f >= 60 && client->requests.size() < 2 &&
                engine.services().xml->pendingCount() == 0)
                break;
        }
        state.SetIterationTime(longest / 1000);
        gaps.push_back(longest);
        state.PauseTiming();
        state.counters["requests"] = static_cast<double>(client->requests.size());
        state.ResumeTiming();
    }
    std::sort(gaps.begin(), gaps.end());
    state.counters["longest_ms"] = gaps.back();
    state.counters["median_ms"] = gaps[gaps.size() / 2];
    state.counters["bytes"] = static_cast<double>(feed.size());
    fs::remove_all(dir);
    engine::setLogToStderr(true);
}

void registerBenchmarks() {
    for (const char* name : {"games-7.4MB", "games-8MiB", "empty-8MiB"}) {
        benchmark::RegisterBenchmark((std::string("Feed/longest_frame/") + name).c_str(),
                                     [name](benchmark::State& state) { Feed(state, name); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
