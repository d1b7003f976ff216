#pragma once
// The labels' two faces in a folder of fonts, as the hosts name them in the assets folder.

#include <string>

#include "engine/services/Text.h"

namespace testhost {

// No folder: no faces (a rasteriser then draws no text).
inline engine::FontFaces fontsIn(std::string folder) {
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return {folder + "DejaVuSans.ttf", folder + "DejaVuSans-Bold.ttf"};
}

}  // namespace testhost
