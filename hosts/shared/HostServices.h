#pragma once
// The engine's services as every host assembles them: each host chooses its backends (the
// parts), and the rest is the same everywhere: the texture cache over the assets folder and the
// image codec (engine/backends/textures, which needs no library), the bridge over the host's
// Java side, the folders and the promotion server. Free of window, sound and network libraries,
// so any host (a web one too) can use it with backends of its own.

#include <memory>
#include <string>

#include "engine/services/Services.h"

namespace engine {
class Engine;
}

namespace hosts {

struct HostConfig {
    engine::Paths paths;      // both folders end with '/'
    std::string promoServer;  // the cross-promotion server's address; empty for none
};

struct ServiceParts {
    std::unique_ptr<engine::UserDefaults> store;
    std::unique_ptr<engine::AudioEngine> audio;
    std::unique_ptr<engine::ImageCodec> images;
    std::unique_ptr<engine::HttpClient> http;
    std::unique_ptr<engine::JavaSide> javaSide;  // where the game's bridge messages go
    std::unique_ptr<engine::Random> random;
    std::unique_ptr<engine::Random> particleRandom;  // may be null: particles share `random`
    std::unique_ptr<engine::TextRasterizer> text;    // may be null: labels then have no pixels
    std::unique_ptr<engine::XmlReader> xml;          // particle files and the promotion feed
};

engine::Services assembleServices(const HostConfig& config, ServiceParts parts);

// At the renderer's native-init, just before the game's: the texture cache learns the window
// its pictures are drawn into (`pixelsPerPoint` pixels a point each way), so it draws the
// variants made for that window. Only the first view counts, as for the game: a re-created
// surface keeps the game, and so its pictures, as they are. Nothing without an engine.
void prepareView(engine::Engine* engine, int width, int height, float pixelsPerPoint = 1);

}  // namespace hosts
