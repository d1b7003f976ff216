#include "hosts/desktop/DesktopServices.h"

#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/png/PngCodec.h"
#include "engine/backends/random/Randoms.h"
#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#include "engine/backends/sqlite/SqliteDefaults.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "engine/scene/SelectorBridge.h"
#include "hosts/desktop/DesktopBridge.h"

namespace desktop {

engine::Services makeDesktopServices(const engine::Paths& paths) {
    engine::Services s;
    s.paths = paths;
    s.defaults =
        std::make_unique<engine::SqliteDefaults>(engine::SqliteDefaults::pathIn(paths.writable));
    s.audio = std::make_unique<engine::SdlAudio>(paths.assets);
    s.images = std::make_unique<engine::PngCodec>();
    s.textures = std::make_unique<engine::FileTextureCache>(paths.assets, s.images.get());
    s.http = std::make_unique<engine::CurlHttpClient>();
    s.bridge =
        std::make_unique<engine::SelectorBridge>(std::make_unique<DesktopBridge>(*s.defaults));
    s.random = std::make_unique<engine::SystemRandom>();
    s.text = std::make_unique<engine::SdlTextRasterizer>();
    return s;
}

}  // namespace desktop
