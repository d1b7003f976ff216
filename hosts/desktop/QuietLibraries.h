#pragma once
// On a machine with no sound card, SDL's audio drivers and the libraries under them (ALSA) print
// lines of their own on stderr before the window can say, once and in its own words, that it
// runs silent. While the sound backend is made, stderr goes to a scratch file that is thrown
// away; the engine's own log lines of that time are written after it, as they came.

#include <functional>

namespace desktop {

void withLibrariesQuiet(const std::function<void()>& body);

}  // namespace desktop
