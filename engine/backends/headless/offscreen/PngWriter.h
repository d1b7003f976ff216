#pragma once
// Writes screenshots as PNG quickly: deflate level 1 and the "up" filter. Encoding dominates a
// screenshot, and flat cartoon frames still come out small.

#include <string>

#include "engine/services/Image.h"

namespace engine {

// With colourOnly the alpha channel is dropped (an RGB PNG). False, with a log line, when the
// image is empty or the file cannot be written.
bool writePng(const Image& image, const std::string& path, bool colourOnly = true);

}  // namespace engine
