#pragma once
// The entry points a host calls, as the app's Java side calls the library: the library-load
// entry, the renderer's native-init entry, the app maker's setting of the grown-ups' gate and
// the language the host asks for. The game provides them (game/app/Library.h); the demo scene
// does in kids-doctor-demo (hosts/demo). The host makes the engine before native-init and hands
// it over.

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

void onLibraryLoaded();
// First call on `engine`: creates the view of (w, h) and runs the application object, which
// launches the game. Later calls do nothing.
void nativeInit(engine::Engine& engine, int w, int h);
// The app maker's switch for the grown-ups' gate before every way out of the game (a link, a
// store page, the rating prompt); off until set. Any time, before or after nativeInit.
void setParentalGate(bool on);
// The language for the game on `engine`, as a BCP 47 tag ("de", "pt-BR") or a POSIX locale name
// ("de_DE.UTF-8"): the next screen built speaks it. A tag the game has no words for falls back
// along the tag (pt-PT to Brazilian Portuguese, an unknown one to English) with one log line.
// Any thread, before or after nativeInit.
void setLanguage(engine::Engine& engine, const std::string& tag);
// Of tags in the order the user prefers them (a browser's navigator.languages), the first whose
// language the game speaks; when none is, the first one's fallback.
void setLanguage(engine::Engine& engine, const std::vector<std::string>& preferred);

}  // namespace game
