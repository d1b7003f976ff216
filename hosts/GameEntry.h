#pragma once
// The entry points a host calls, as the app's Java side calls the library: the library-load
// entry, the renderer's native-init entry and the app maker's setting of the grown-ups' gate.
// The game provides them (game/app/Library.h); until
// the game links, the demo scene does (hosts/demo). The engine (Engine::current()) must exist
// before nativeInit.

namespace game {

void onLibraryLoaded();
// First call: creates the view of (w, h) and the application object, which launches the game.
// Later calls do nothing.
void nativeInit(int w, int h);
// The app maker's switch for the grown-ups' gate before every way out of the game (a link, a
// store page, the rating prompt); off until set. Any time, before or after nativeInit.
void setParentalGate(bool on);

}  // namespace game
