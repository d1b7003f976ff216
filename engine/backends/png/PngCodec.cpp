/*
 * Joins the picture file helpers to the PNG decoder and writer behind the engine's codec
 * interface. Each method passes on the limits and a name for the log lines, and keeps no state
 * between calls.
 */
#include "engine/backends/png/PngCodec.h"

#include <vector>

#include "engine/backends/png/PngDecoder.h"
#include "engine/backends/png/PngWriter.h"
#include "engine/base/PictureHeader.h"

namespace engine {

std::optional<Image> PngCodec::decode(std::span<const uint8_t> bytes) {
    return decodePng(bytes, std::to_string(bytes.size()) + " bytes");
}

std::optional<Image> PngCodec::load(const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = readPictureFile(path, kMaxImageBytes);
    if (!bytes) return std::nullopt;
    return decodePng(*bytes, path);
}

std::optional<std::pair<int, int>> PngCodec::readSize(const std::string& path) {
    return readPictureFileSize(path, kMaxImageSide);
}

bool PngCodec::savePng(const Image& image, const std::string& path, bool colourOnly) {
    return writePng(image, path, colourOnly);
}

bool PngCodec::check(std::span<const uint8_t> bytes) {
    // The reduced picture is thrown away; only whether the decoding reached its end counts. An
    // interlaced PNG is decoded whole before it is reduced.
    return decodePngFitted(bytes, std::to_string(bytes.size()) + " bytes", 1, 1).has_value();
}

bool PngCodec::savePicture(std::span<const uint8_t> bytes, const std::string& path) {
    // No pixels are decoded here; check() does that.
    if (!checkPictureBytes(bytes, path, kMaxImageSide, kMaxImageBytes)) return false;
    return writePictureFile(bytes, path);
}

void PngCodec::loadFitted(const std::string& path, int maxWidth, int maxHeight, FittedDone done) {
    const std::optional<std::vector<uint8_t>> bytes = readPictureFile(path, kMaxImageBytes);
    // Runs before loadFitted returns, with nullopt when reading or decoding failed.
    done(bytes ? decodePngFitted(*bytes, path, maxWidth, maxHeight) : std::nullopt);
}

}  // namespace engine
