#pragma once
// Reads a PNG's size from the first bytes of its file, so untrusted pictures can be bounded before
// a decoder allocates anything for them. PNG is the only picture format the game reads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace engine {

// The signature and the IHDR chunk's length, type, width and height.
inline constexpr size_t kPictureHeaderBytes = 24;

struct PictureHeader {
    const char* format;  // always "PNG"
    int width;           // as the file says; 0 and sizes past 2^31 - 1 are left to the caller
    int height;
};

// nullopt when the bytes do not start with the PNG signature followed by a well-formed IHDR
// chunk header (the same first chunk the decoder insists on), or are cut short before its size.
std::optional<PictureHeader> readPictureHeader(std::span<const uint8_t> bytes);

}  // namespace engine
