#pragma once
// Writes pictures as PNG with libspng, quickly: deflate level 1 and the "up" filter on every row.
// Encoding dominates a screenshot, and flat cartoon frames still come out small. The image data
// goes into one IDAT chunk, as our earlier writer did, so files stay byte for byte what they were.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/Image.h"

namespace engine {

// The PNG file's bytes; with colourOnly the alpha channel is dropped (an RGB PNG). Empty, with a
// log line, when the image is empty or its pixels do not match its size.
std::vector<uint8_t> encodePng(const Image& image, bool colourOnly = true);

// Written to a temporary file beside `path` and renamed over it, so a reader never sees half a
// picture. False, with a log line, when the image cannot be encoded or the file not written.
bool writePng(const Image& image, const std::string& path, bool colourOnly = true);

}  // namespace engine
