#include "hosts/player/HeadlessServices.h"

#include <chrono>

#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/backends/headless/RecordingBridge.h"
#include "engine/backends/headless/TracingDefaults.h"
#include "engine/backends/random/Randoms.h"
#include "hosts/native/NativeParts.h"

namespace player {

struct HeadlessServices::Backends {
    engine::SeededRandom* random = nullptr;
    engine::SeededRandom* particleRandom = nullptr;
    engine::CurlHttpClient* http = nullptr;
    engine::XmlReader* xml = nullptr;
};

// Defaulted here because unique_ptr needs the full Backends type to delete it.
HeadlessServices::~HeadlessServices() = default;

std::unique_ptr<HeadlessServices> HeadlessServices::create(const hosts::HostConfig& config,
                                                           uint32_t seed) {
    std::unique_ptr<HeadlessServices> s(new HeadlessServices());
    s->backends_ = std::make_unique<Backends>();
    hosts::ServiceParts parts = hosts::nativeParts(config);
    // The player waits for curl's transfers between frames (settleNetwork).
    auto http = std::make_unique<engine::CurlHttpClient>();
    s->backends_->http = http.get();
    parts.http = std::move(http);
    s->backends_->xml = parts.xml.get();
    parts.store = std::make_unique<engine::TracingDefaults>(std::move(parts.store));
    parts.audio = std::make_unique<engine::RecordingAudio>();
    parts.javaSide = std::make_unique<engine::RecordingBridge>();
    auto random = std::make_unique<engine::SeededRandom>(seed);
    s->backends_->random = random.get();
    parts.random = std::move(random);
    // The same seed, a stream of its own: particle counts do not move the game's draws.
    auto particleRandom = std::make_unique<engine::SeededRandom>(seed);
    s->backends_->particleRandom = particleRandom.get();
    parts.particleRandom = std::move(particleRandom);
    s->defaults_ = parts.store.get();
    s->bundle_ = hosts::assembleServices(config, std::move(parts));
    s->bridge_ = s->bundle_.bridge.get();
    return s;
}

engine::Services HeadlessServices::take() {
    return std::move(bundle_);
}

void HeadlessServices::seed(uint32_t seed) {
    backends_->random->reseed(seed);
    backends_->particleRandom->reseed(seed);
}

void HeadlessServices::settleNetwork() {
    // A document read in the background is as done as a transfer by the next frame.
    if (backends_->xml) backends_->xml->waitForPending();
    engine::CurlHttpClient* http = backends_->http;
    if (http->pendingCount() == 0) return;
    // Bounded by the client's own total time-out, plus a margin for its bookkeeping.
    http->waitForAll(std::chrono::seconds(35));
}

}  // namespace player
