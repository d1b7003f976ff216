#pragma once
// The service backends the hosts of this build make alike: the SQLite store in the writable
// folder, PNG pictures on libspng, curl for HTTP, SDL_ttf text, SDL_mixer sound and pugixml. Each
// host adds its own Java side and random source (and the player its recording audio); a host on
// another platform (the web) brings backends of its own to the same assembly.

#include <memory>

#include "engine/services/AudioEngine.h"
#include "hosts/shared/HostServices.h"

namespace hosts {

// The store, the image codec, the HTTP client, the text rasteriser and the XML reader.
ServiceParts nativeParts(const HostConfig& config);
// Sound from the assets folder; without a sound device, one log line and silence.
std::unique_ptr<engine::AudioEngine> nativeAudio(const HostConfig& config);

}  // namespace hosts
