#pragma once
// Reads a picture's format and size from the first bytes of its file, so untrusted pictures can
// be bounded before a decoder allocates anything for them.

#include <cstdint>
#include <optional>
#include <span>

namespace engine {

struct PictureHeader {
    const char* format;  // "PNG", "JPG", "GIF" or "BMP" (the decoder's type names)
    int width;
    int height;
};

// nullopt when the bytes start no picture of these formats or its header is cut short.
std::optional<PictureHeader> readPictureHeader(std::span<const uint8_t> bytes);

}  // namespace engine
