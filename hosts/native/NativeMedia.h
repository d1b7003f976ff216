#pragma once
// Sound and HTTP on the desktop's libraries, for the window, the headless player (its HTTP) and
// the full build's JVM host: SDL_mixer and libcurl. The library-only build has neither; its JVM
// host takes both from the app's Java side.

#include <memory>

#include "engine/services/AudioEngine.h"
#include "engine/services/HttpClient.h"
#include "hosts/shared/HostServices.h"

namespace hosts {

// Sound from the assets folder; without a sound device, one log line and silence (what the
// sound libraries print themselves meanwhile is thrown away).
std::unique_ptr<engine::AudioEngine> nativeAudio(const HostConfig& config);
// HTTP GET on libcurl, on a worker thread.
std::unique_ptr<engine::HttpClient> nativeHttp();

}  // namespace hosts
