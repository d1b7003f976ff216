#pragma once
// The service backends the native hosts make alike: the SQLite store in the writable folder,
// PNG pictures on libspng, pugixml, and the labels' text from the fonts of the assets folder
// (SDL_ttf in the full build, stb_truetype in the library-only one, which has no SDL). Each host
// adds its own Java side, random source, sound and HTTP (NativeMedia.h for the desktop's); a host
// on another platform (the web) brings backends of its own to the same assembly.

#include "hosts/shared/HostServices.h"

namespace hosts {

// The store, the image codec, the text rasteriser and the XML reader.
ServiceParts nativeParts(const HostConfig& config);

}  // namespace hosts
