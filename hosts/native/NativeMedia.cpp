/*
 * Makes the SDL sound backend, with stderr redirected just while its constructor runs, and the
 * curl HTTP client; the caller owns what it gets.
 */
#include "hosts/native/NativeMedia.h"

#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/sdl/SdlAudio.h"
#include "hosts/native/QuietLibraries.h"

namespace hosts {

std::unique_ptr<engine::AudioEngine> nativeAudio(const HostConfig& config) {
    std::unique_ptr<engine::AudioEngine> audio;
    withLibrariesQuiet([&] { audio = std::make_unique<engine::SdlAudio>(config.paths.assets); });
    return audio;
}

std::unique_ptr<engine::HttpClient> nativeHttp() {
    return std::make_unique<engine::CurlHttpClient>();
}

}  // namespace hosts
