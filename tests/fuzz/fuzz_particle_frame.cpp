// A particle file all the way to a drawn frame: parsed, run for a few frames and drawn by the
// renderer on the offscreen context (Mesa's llvmpipe), so every number the file holds goes
// through the simulation, the vertices and the renderer's pixel arithmetic (culling, the
// rectangles of what later quads hide, the scissored pieces).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/base/DrawList.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/fuzz/FuzzHost.h"

namespace {

// The window's 768 x 1024 points drawn into fewer pixels: the points-to-pixels scale is part of
// the arithmetic, and small frames keep the fuzzer fast.
constexpr int kPixelWidth = 96;
constexpr int kPixelHeight = 128;

const std::string& scratchFile() {
    static const std::string path =
        "/tmp/kd-fuzz-particle-frame-" + std::to_string(::getpid()) + ".plist";
    return path;
}

struct Drawing {
    std::unique_ptr<engine::OffscreenContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;
};

Drawing& drawing() {
    static Drawing* d = [] {
        // Rasterised on this thread: no worker pools for the leak check to scan at exit.
        setenv("LP_NUM_THREADS", "0", 0);
        auto* made = new Drawing();  // never destroyed: the fuzzer exits from anywhere
        std::string error;
        made->context = engine::OffscreenContext::create(kPixelWidth, kPixelHeight, &error);
        if (!made->context) {
            std::fprintf(stderr, "fuzz_particle_frame: no offscreen context: %s\n", error.c_str());
            std::abort();
        }
        made->renderer = std::make_unique<engine::GlesRenderer>();
        if (!made->renderer->ok()) {
            std::fprintf(stderr, "fuzz_particle_frame: the renderer's shader did not build\n");
            std::abort();
        }
        return made;
    }();
    return *d;
}

void drawFrame(engine::Engine& e) {
    Drawing& d = drawing();
    d.context->makeCurrent();
    engine::DrawList list;
    e.buildDrawList(list);
    d.renderer->render(list, e.windowSize(), {0, 0, 0, 255}, kPixelWidth, kPixelHeight);
    d.context->finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& e = fuzzhost::engine();
    drawing();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::EmitterConfig config;
    if (!engine::ParticleSystem::parse(e.xmlReader(), text, config, nullptr)) return 0;

    FILE* file = std::fopen(scratchFile().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    auto* scene = engine::Scene::create();
    // A full-window picture under the effect and one over part of it: the effect's quads are
    // cut around the later one, and large particles hide the earlier one.
    for (float scale : {96.0f, 40.0f}) {
        engine::Sprite* backdrop = engine::Sprite::create(e, "backdrop.png");
        backdrop->setPosition(384, 512);
        backdrop->setScale(scale);
        scene->addChild(backdrop, scale > 50 ? 0 : 2);
    }
    if (auto* emitter = engine::ParticleSystem::create(e, scratchFile())) {
        emitter->setPosition(300, 400);
        scene->addChild(emitter, 1);
    }
    e.runScene(scene);
    for (int i = 0; i < 3; ++i)
        e.frame();
    drawFrame(e);
    for (int i = 0; i < 27; ++i)
        e.frame();
    drawFrame(e);
    e.replaceScene(engine::Scene::create());
    e.frame();
    std::remove(scratchFile().c_str());
    return 0;
}
