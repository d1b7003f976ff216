/*
 * Makes the native backends as a ServiceParts that the caller owns and may still change: members
 * not set here are the host's to fill before assembly. Sound comes from a function of its own, so
 * a host can use another audio engine without making this one.
 */
#include "hosts/native/NativeParts.h"

#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/png/PngCodec.h"
#include "engine/backends/pugixml/PugiXmlReader.h"
#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#include "engine/backends/sqlite/SqliteDefaults.h"

namespace hosts {

ServiceParts nativeParts(const HostConfig& config) {
    ServiceParts parts;
    parts.store = std::make_unique<engine::SqliteDefaults>(
        engine::SqliteDefaults::pathIn(config.paths.writable));
    parts.images = std::make_unique<engine::PngCodec>();
    parts.http = std::make_unique<engine::CurlHttpClient>();
    parts.text = std::make_unique<engine::SdlTextRasterizer>();
    parts.xml = std::make_unique<engine::PugiXmlReader>();
    return parts;
}

std::unique_ptr<engine::AudioEngine> nativeAudio(const HostConfig& config) {
    return std::make_unique<engine::SdlAudio>(config.paths.assets);
}

}  // namespace hosts
