#include "hosts/player/HeadlessServices.h"

#include <chrono>

#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/backends/headless/RecordingBridge.h"
#include "engine/backends/headless/TracingDefaults.h"
#include "engine/backends/png/PngCodec.h"
#include "engine/backends/random/Randoms.h"
#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#include "engine/backends/sqlite/SqliteDefaults.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "engine/scene/SelectorBridge.h"

namespace player {

struct HeadlessServices::Backends {
    engine::SeededRandom* random = nullptr;
    engine::CurlHttpClient* http = nullptr;
};

HeadlessServices::~HeadlessServices() = default;

std::unique_ptr<HeadlessServices> HeadlessServices::create(const engine::Paths& paths,
                                                           uint32_t seed) {
    std::unique_ptr<HeadlessServices> s(new HeadlessServices());
    s->backends_ = std::make_unique<Backends>();
    engine::Services& b = s->bundle_;
    b.paths = paths;
    b.defaults = std::make_unique<engine::TracingDefaults>(
        std::make_unique<engine::SqliteDefaults>(engine::SqliteDefaults::pathIn(paths.writable)));
    b.audio = std::make_unique<engine::RecordingAudio>();
    b.images = std::make_unique<engine::PngCodec>();
    b.textures = std::make_unique<engine::FileTextureCache>(paths.assets, b.images.get());
    auto http = std::make_unique<engine::CurlHttpClient>();
    s->backends_->http = http.get();
    b.http = std::move(http);
    b.bridge =
        std::make_unique<engine::SelectorBridge>(std::make_unique<engine::RecordingBridge>());
    auto random = std::make_unique<engine::SeededRandom>(seed);
    s->backends_->random = random.get();
    b.random = std::move(random);
    b.text = std::make_unique<engine::SdlTextRasterizer>();
    s->defaults_ = b.defaults.get();
    s->bridge_ = b.bridge.get();
    return s;
}

engine::Services HeadlessServices::take() {
    return std::move(bundle_);
}

void HeadlessServices::seed(uint32_t seed) {
    backends_->random->reseed(seed);
}

void HeadlessServices::settleNetwork() {
    engine::CurlHttpClient* http = backends_->http;
    if (http->pendingCount() == 0) return;
    // Bounded by the client's own total time-out, plus a margin for its bookkeeping.
    http->waitForAll(std::chrono::seconds(35));
}

}  // namespace player
