#pragma once
// Pictures written as PNG with stb_image_write, where libspng is not built (the web): the saved
// promo picture.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/Image.h"

namespace engine {

// The PNG file's bytes; with colourOnly the alpha channel is dropped (an RGB PNG). Empty, with a
// log line, when the image is empty or its pixels do not match its size.
std::vector<uint8_t> encodePngWithStb(const Image& image, bool colourOnly);

// Written to a temporary file beside `path` and renamed over it, so a reader never sees half a
// picture. False, with a log line, when the image cannot be encoded or the file not written.
bool writePngWithStb(const Image& image, const std::string& path, bool colourOnly);

}  // namespace engine
