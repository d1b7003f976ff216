/*
 * Builds the service backends that need no more than the host's configuration, and gives them to
 * the caller to complete and assemble.
 */
#include "hosts/native/NativeParts.h"

#include "engine/backends/png/PngCodec.h"
#include "engine/backends/pugixml/PugiXmlReader.h"
#include "engine/backends/sqlite/SqliteDefaults.h"
#include "hosts/shared/HostPaths.h"
#if KD_TEXT_ON_STB
#include "engine/backends/stb/StbTextRasterizer.h"
#else
#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#endif

namespace hosts {

ServiceParts nativeParts(const HostConfig& config) {
    ServiceParts parts;
    parts.store = std::make_unique<engine::SqliteDefaults>(
        engine::SqliteDefaults::pathIn(config.paths.writable));
    parts.images = std::make_unique<engine::PngCodec>();
#if KD_TEXT_ON_STB
    parts.text =
        std::make_unique<engine::StbTextRasterizer>(hosts::labelFonts(config.paths.assets));
#else
    parts.text =
        std::make_unique<engine::SdlTextRasterizer>(hosts::labelFonts(config.paths.assets));
#endif
    parts.xml = std::make_unique<engine::PugiXmlReader>();
    // The other parts are left for the host to fill in, and these may still be wrapped:
    // HeadlessServices::create puts its tracing store around this one.
    return parts;
}

}  // namespace hosts
