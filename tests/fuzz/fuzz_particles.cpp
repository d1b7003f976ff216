// A particle file as the game reads it from its assets: parsed, and when it parses, run for a few
// frames and drawn, so every number it holds goes through the simulation and into vertices.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/base/DrawList.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "tests/fuzz/FuzzHost.h"

namespace {

// The node reads its file from disk: one scratch file for the whole run.
const std::string& scratchFile() {
    static const std::string path =
        "/tmp/kd-fuzz-particles-" + std::to_string(::getpid()) + ".plist";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The engine first: the parser reads with its services' XML reader.
    engine::Engine& e = fuzzhost::engine();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::EmitterConfig config;
    std::string error;
    if (!engine::ParticleSystem::parse(e.xmlReader(), text, config, &error)) return 0;

    FILE* file = std::fopen(scratchFile().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    auto* scene = engine::Scene::create();
    auto* emitter = engine::ParticleSystem::create(e, scratchFile());
    if (emitter) {
        emitter->setPosition(300, 400);
        scene->addChild(emitter);
    }
    e.runScene(scene);
    for (int i = 0; i < 3; ++i)
        e.frame();
    engine::DrawList list;
    e.buildDrawList(list);
    e.replaceScene(engine::Scene::create());
    e.frame();
    std::remove(scratchFile().c_str());
    return 0;
}
