#pragma once
// The services a host hands to the engine, and the host's settings. The engine owns them for
// its lifetime.

#include <memory>
#include <string>

#include "engine/services/AudioEngine.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Image.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/Paths.h"
#include "engine/services/Random.h"
#include "engine/services/Text.h"
#include "engine/services/TextureCache.h"
#include "engine/services/UserDefaults.h"
#include "engine/services/XmlReader.h"

namespace engine {

struct Services {
    Paths paths;
    // The cross-promotion server's address ("http(s)://host[:port]"), empty for none: a setting
    // of the host, as the folders are.
    std::string promoServer;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AudioEngine> audio;
    std::unique_ptr<ImageCodec> images;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<JavaBridge> bridge;
    std::unique_ptr<Random> random;
    // Particle effects draw from a stream of their own, so how many particles a run emits does
    // not change what the game draws later; null: they share `random`.
    std::unique_ptr<Random> particleRandom;
    std::unique_ptr<TextRasterizer> text;  // may be null: labels then have no pixels
    // Particle files and the promotion feed; null: neither can be read (a log line says so).
    std::unique_ptr<XmlReader> xml;
};

}  // namespace engine
