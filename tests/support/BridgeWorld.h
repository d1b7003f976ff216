#pragma once
// An engine running one scene with one layer, with the bridge under test as its bridge: the
// selector bridge's own tests and the desktop host's stand-in for the Java side share it.

#include <memory>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/services/JavaBridge.h"

namespace testhost {

struct BridgeWorld {
    explicit BridgeWorld(std::unique_ptr<engine::JavaBridge> b) {
        bridge = b.get();
        engine::Services services;
        services.bridge = std::move(b);
        eng = std::make_unique<engine::Engine>(std::move(services), engine::Size{768, 1024});
        layer = engine::Layer::create();
        auto* scene = engine::Scene::create();
        scene->addChild(layer);
        eng->runScene(scene);
        eng->frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng->frame();
    }
    engine::JavaBridge* bridge;
    std::unique_ptr<engine::Engine> eng;
    engine::Layer* layer;
};

}  // namespace testhost
