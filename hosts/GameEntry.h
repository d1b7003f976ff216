#pragma once
// The two entry points a host calls, as the app's Java side calls the library: the library-load
// entry and the renderer's native-init entry. The game provides them (game/app/Library.h); until
// the game links, the demo scene does (hosts/demo). The engine (Engine::current()) must exist
// before nativeInit.

namespace game {

void onLibraryLoaded();
// First call: creates the view of (w, h) and the application object, which launches the game.
// Later calls do nothing.
void nativeInit(int w, int h);

}  // namespace game
