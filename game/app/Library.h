#pragma once
// The library's entry for hosts: what the Java side's library-load and renderer-init calls do.
// The hosts call these through hosts/GameEntry.h: the JVM host's JNI functions (hosts/jvm), the
// desktop window and the headless player.

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

// The library was loaded. The game keeps no state to prepare before the first native-init.
void onLibraryLoaded();
// The renderer's init with the surface size in pixels, on the engine the host made. The first
// call on an engine creates the view and runs the application (launch); later calls change
// nothing.
void nativeInit(engine::Engine& engine, int width, int height);
// The app maker's switch for the grown-ups' gate before every way out of the game; off until
// set. Any time, from any thread, before or after nativeInit: a way out reads it when taken.
void setParentalGate(bool on);
// The language the host asks for (a BCP 47 tag or a POSIX locale name), matched to one the game
// speaks (Languages.h) and handed to the engine, which the next screen built reads. Any thread.
void setLanguage(engine::Engine& engine, const std::string& tag);
// Of tags in the order the user prefers them (a browser's navigator.languages), the first whose
// language the game speaks; when none is, the first one's fallback.
void setLanguage(engine::Engine& engine, const std::vector<std::string>& preferred);

}  // namespace game
