#pragma once
// On a machine with no sound card, SDL's audio drivers and the libraries under them (ALSA) print
// lines of their own on stderr before the window can say, once and in its own words, that it
// runs silent (in a JVM the app's log is the place for it). While the sound backend is made,
// stderr goes to a scratch file that is thrown away; the engine's own log lines of that time are
// written after it, as they came.

#include <functional>

namespace hosts {

void withLibrariesQuiet(const std::function<void()>& body);

}  // namespace hosts
