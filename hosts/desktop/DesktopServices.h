#pragma once
// The services of the desktop game: the SQLite store in the per-user folder, SDL_mixer audio,
// PNG pictures (libspng), SDL_ttf text, curl for HTTP, the system's random source and the desktop
// bridge that plays the Java side.

#include "engine/services/Services.h"

namespace desktop {

engine::Services makeDesktopServices(const engine::Paths& paths);

}  // namespace desktop
