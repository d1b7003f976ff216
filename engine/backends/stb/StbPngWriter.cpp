/*
 * Encodes an Image as PNG in memory and, for the file variant, puts those bytes on disk through a
 * temporary file. stb_image_write hands its output to a callback that gathers it in a vector. An
 * empty vector is the encoder's only sign of failure, and the file writer stops on it before
 * touching the disk.
 */
#include "engine/backends/stb/StbPngWriter.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <fstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

// `context` is the output vector given to stbi_write_png_to_func; appending keeps the bytes in
// order however many pieces they come in.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> encodePngWithStb(const Image& image, bool colourOnly) {
    const size_t pixels = image.empty() ? 0 : static_cast<size_t>(image.width) * image.height;
    // The RGB copy and stb both read by width and height alone, so the buffer must match exactly:
    // 2x2 needs 16 bytes.
    if (image.empty() || image.rgba.size() != pixels * 4 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide) {
        log("image: cannot encode a %dx%d picture with %zu bytes of pixels", image.width,
            image.height, image.rgba.size());
        return {};
    }
    std::vector<uint8_t> rgb;
    const uint8_t* source = image.rgba.data();
    int channels = 4;
    if (colourOnly) {
        rgb.resize(pixels * 3);
        // Pixel 1 moves from bytes 4-6 to bytes 3-5; its alpha at 7 is skipped.
        for (size_t i = 0; i < pixels; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[i * 3 + c] = image.rgba[i * 4 + c];
        source = rgb.data();
        channels = 3;
    }
    std::vector<uint8_t> out;
    if (!stbi_write_png_to_func(append, &out, image.width, image.height, channels, source,
                                image.width * channels)) {
        log("image: cannot encode a %dx%d picture", image.width, image.height);
        return {};
    }
    return out;
}

bool writePngWithStb(const Image& image, const std::string& path, bool colourOnly) {
    const std::vector<uint8_t> bytes = encodePngWithStb(image, colourOnly);
    if (bytes.empty()) return false;
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed open or write leaves the stream in a failed state, so this one test covers them
        // as well.
        if (!out.flush()) {
            log("image: cannot write %s", temporary.c_str());
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The stream's scope has ended, so the file is closed before it is renamed.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        log("image: cannot write %s", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
