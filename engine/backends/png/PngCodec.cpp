#include "engine/backends/png/PngCodec.h"

#include <fstream>
#include <vector>

#include "engine/backends/png/PngDecoder.h"
#include "engine/backends/png/PngWriter.h"
#include "engine/base/Log.h"
#include "engine/base/PictureHeader.h"

namespace engine {

namespace {

enum class Read { Ok, Missing, TooLarge };

// Reads the whole file into memory if it is at most `limit` bytes, else nothing.
Read readFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, size_t* size) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Read::Missing;
    const std::streamoff end = in.tellg();
    if (end < 0) return Read::Missing;
    *size = static_cast<size_t>(end);
    if (*size > limit) return Read::TooLarge;
    in.seekg(0);
    out->resize(*size);
    in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(out->size()));
    return static_cast<size_t>(in.gcount()) == out->size() ? Read::Ok : Read::Missing;
}

}  // namespace

std::optional<Image> PngCodec::decode(std::span<const uint8_t> bytes) {
    return decodePng(bytes, std::to_string(bytes.size()) + " bytes");
}

std::optional<Image> PngCodec::load(const std::string& path) {
    std::vector<uint8_t> bytes;
    size_t size = 0;
    switch (readFile(path, kMaxImageBytes, &bytes, &size)) {
        case Read::Missing:
            log("image: cannot read %s", path.c_str());
            return std::nullopt;
        case Read::TooLarge:
            log("image: refused %s: %zu bytes, over the %zu MB limit", path.c_str(), size,
                kMaxImageBytes >> 20);
            return std::nullopt;
        case Read::Ok:
            break;
    }
    return decodePng(bytes, path);
}

std::optional<std::pair<int, int>> PngCodec::readSize(const std::string& path) {
    uint8_t head[kPictureHeaderBytes];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    const std::optional<PictureHeader> header = readPictureHeader(head);
    // A size the decoder would refuse is no size: the picture will never have pixels.
    if (!header || header->width <= 0 || header->height <= 0 || header->width > kMaxImageSide ||
        header->height > kMaxImageSide)
        return std::nullopt;
    return std::pair{header->width, header->height};
}

bool PngCodec::savePng(const Image& image, const std::string& path, bool colourOnly) {
    return writePng(image, path, colourOnly);
}

}  // namespace engine
