#pragma once
// The running engine's services and window size, for code that needs nothing else of the
// engine (Engine.h is the frame loop, the scenes and the input).

#include <string>

#include "engine/base/Geometry.h"
#include "engine/services/Services.h"

namespace engine {

// Null when no engine runs.
Services* currentServices();
// The window's size in points; zero when no engine runs.
Size windowSize();
// The language the screens built now speak (Engine::language()); the engine's default when no
// engine runs.
std::string language();

// The running engine's services by kind, for code that runs inside a game: the engine and the
// service must exist.
UserDefaults& defaults();
AudioEngine& audio();
TextureCache& textures();
ImageCodec& images();
HttpClient& http();
JavaBridge& bridge();
Random& random();
const Paths& paths();
// Null when no engine runs or the host gave no XML reader.
XmlReader* xmlReader();

}  // namespace engine
