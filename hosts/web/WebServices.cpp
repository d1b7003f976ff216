/*
 * Picks the browser's implementation of each engine service and hands the set to assembleServices.
 * The picture decoder is made before the HTTP client and the image codec because both are built on
 * it.
 */
#include "hosts/web/WebServices.h"

#include <memory>

#include "engine/backends/random/Randoms.h"
#include "engine/backends/stb/StbTextRasterizer.h"
#include "engine/backends/web/BrowserPictures.h"
#include "engine/backends/web/DomXmlReader.h"
#include "engine/backends/web/FetchHttpClient.h"
#include "engine/backends/web/WebAudio.h"
#include "engine/backends/web/WebImageCodec.h"
#include "engine/backends/web/WebStore.h"
#include "hosts/shared/HostPaths.h"
#include "hosts/web/WebBridge.h"

namespace web {

engine::Services makeWebServices(const hosts::HostConfig& config, const std::string& storePrefix,
                                 std::optional<uint32_t> seed) {
    hosts::ServiceParts parts;
    parts.store = std::make_unique<engine::WebStore>(storePrefix);
    parts.audio = std::make_unique<engine::WebAudio>(config.paths.assets);
    // The codec and the HTTP client share the browser's decoder: the client has downloads
    // decoded as they arrive, the codec takes their pixels.
    auto pictures = std::make_shared<engine::BrowserPictures>();
    // The client gets a bare pointer and owns nothing; the shared pointer goes to the codec.
    parts.http = std::make_unique<engine::FetchHttpClient>(pictures.get());
    parts.images = std::make_unique<engine::WebImageCodec>(pictures);
    parts.javaSide = std::make_unique<WebBridge>();
    // This tests whether a seed was given, so 0 is a seed too. Particles then draw from their own
    // generator, and their number does not shift the sequence the rest of the game sees.
    if (seed) {
        parts.random = std::make_unique<engine::SeededRandom>(*seed);
        parts.particleRandom = std::make_unique<engine::SeededRandom>(*seed);
    } else {
        parts.random = std::make_unique<engine::SystemRandom>();
    }
    parts.text =
        std::make_unique<engine::StbTextRasterizer>(hosts::labelFonts(config.paths.assets));
    parts.xml = std::make_unique<engine::DomXmlReader>();
    return hosts::assembleServices(config, std::move(parts));
}

}  // namespace web
