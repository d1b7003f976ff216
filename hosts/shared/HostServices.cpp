/*
 * Gathers a host's chosen backends and the common services into one engine::Services, and gives
 * the texture cache its window before the view exists.
 */
#include "hosts/shared/HostServices.h"

#include "engine/backends/textures/FileTextureCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SelectorBridge.h"

namespace hosts {

engine::Services assembleServices(const HostConfig& config, ServiceParts parts) {
    engine::Services s;
    s.paths = config.paths;
    s.promoServer = config.promoServer;
    s.defaults = std::move(parts.store);
    s.audio = std::move(parts.audio);
    s.images = std::move(parts.images);
    // The cache gets a plain pointer to the codec that s.images owns, so images must be moved in
    // first: get() would return null before that. Moving s leaves the codec at the same address.
    s.textures = std::make_unique<engine::FileTextureCache>(s.paths.assets, s.images.get());
    s.http = std::move(parts.http);
    s.bridge = std::make_unique<engine::SelectorBridge>(std::move(parts.javaSide));
    s.random = std::move(parts.random);
    s.particleRandom = std::move(parts.particleRandom);
    s.text = std::move(parts.text);
    s.xml = std::move(parts.xml);
    return s;
}

void prepareView(engine::Engine* engine, int width, int height, float pixelsPerPoint) {
    if (!engine || engine->hasView() || !engine->textures()) return;
    engine->textures()->setWindow({static_cast<float>(width), static_cast<float>(height)},
                                  pixelsPerPoint);
}

}  // namespace hosts
