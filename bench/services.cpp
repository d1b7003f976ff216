// What the service backends cost the frame that calls them: a store write (each is durable on
// return), and a picture through the texture cache the first time (read + decode) and after.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/backends/png/PngCodec.h"
#include "engine/backends/sqlite/SqliteDefaults.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "engine/base/Log.h"

namespace {

// A scratch folder on the real file system (where the store's files go on a device).
struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kd-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        path += "/";
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string path;
};

void StoreSetInt(benchmark::State& state) {
    Scratch dir;
    engine::SqliteDefaults store(engine::SqliteDefaults::pathIn(dir.path));
    int32_t i = 0;
    for (auto _ : state)
        store.setInt("characerSelect", ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StoreSetInt);

void StoreSetString(benchmark::State& state) {
    Scratch dir;
    engine::SqliteDefaults store(engine::SqliteDefaults::pathIn(dir.path));
    std::string names = "Doctor Kids$Pet Vet$Dentist Fun$Baby Care$Hair Salon";
    int i = 0;
    for (auto _ : state) {
        names.back() = static_cast<char>('a' + (++i % 26));
        store.setString("cp_app_name", names);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StoreSetString);

void StoreGetInt(benchmark::State& state) {
    Scratch dir;
    engine::SqliteDefaults store(engine::SqliteDefaults::pathIn(dir.path));
    store.setInt("characerSelect", 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getInt("characerSelect"));
}
BENCHMARK(StoreGetInt);

// A background-sized picture (the game's largest) with some structure, saved as RGBA PNG.
std::string writePicture(const std::string& folder, int w, int h) {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(x / 3);
            p[1] = static_cast<uint8_t>(y / 4);
            p[2] = static_cast<uint8_t>(((x / 32) ^ (y / 32)) * 40);
            p[3] = static_cast<uint8_t>((x + y) % 255);
        }
    }
    engine::PngCodec codec;
    std::string name = "picture.png";
    codec.savePng(image, folder + name, false);
    return name;
}

// First use of a picture: the cache reads its header, then the renderer asks for the pixels.
void PictureLoadCold(benchmark::State& state) {
    Scratch dir;
    int side = static_cast<int>(state.range(0));
    std::string name = writePicture(dir.path, side * 3 / 4, side);
    engine::PngCodec codec;
    engine::FileTextureCache cache(dir.path, &codec);
    for (auto _ : state) {
        cache.clear();
        auto texture = cache.load(name);
        benchmark::DoNotOptimize(texture->pixels());
    }
    state.SetLabel(std::to_string(side * 3 / 4) + "x" + std::to_string(side));
}
BENCHMARK(PictureLoadCold)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// Every later use: a cache hit with pixels already decoded.
void PictureLoadWarm(benchmark::State& state) {
    Scratch dir;
    std::string name = writePicture(dir.path, 768, 1024);
    engine::PngCodec codec;
    engine::FileTextureCache cache(dir.path, &codec);
    cache.load(name)->pixels();
    for (auto _ : state) {
        auto texture = cache.load(name);
        benchmark::DoNotOptimize(texture->pixels());
    }
}
BENCHMARK(PictureLoadWarm);

}  // namespace
