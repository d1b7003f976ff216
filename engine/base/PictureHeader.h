#pragma once
// Reads a PNG's size from the first bytes of its file, so untrusted pictures can be bounded before
// a decoder allocates anything for them. PNG is the only picture format the game reads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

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

// What every decoder of untrusted bytes checks before it runs: at most `maxBytes` of them, a PNG
// signature and header, and a size of at least 1 and at most `maxSide` on each side. nullopt
// with one log line naming `what` (a path, or the byte count of a download) when they fail.
std::optional<PictureHeader> checkPictureBytes(std::span<const uint8_t> bytes,
                                               const std::string& what, int maxSide,
                                               size_t maxBytes);

// The whole of a picture file if it is at most `maxBytes`; else nullopt with one log line
// ("cannot read" it, or "refused" it with its size).
std::optional<std::vector<uint8_t>> readPictureFile(const std::string& path, size_t maxBytes);

// Writes `bytes` as they are to a temporary file beside `path`, renamed over it once whole, so a
// reader never sees half a picture. False, with one log line, when it cannot (nothing is left
// behind then; an older file at `path` stays as it was).
bool writePictureFile(std::span<const uint8_t> bytes, const std::string& path);

// A picture file's width and height from its header alone. A size a decoder would refuse (under
// 1, over `maxSide`) is no size: that picture will never have pixels.
std::optional<std::pair<int, int>> readPictureFileSize(const std::string& path, int maxSide);

}  // namespace engine
