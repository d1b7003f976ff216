// The picture path as the game takes it: a download's bytes (or an asset file's) into the PNG
// codec, signature first. Beyond no crash, hang or leak, it checks what the game relies on: a
// decoded picture is within the limits, has the size its header gives (the header reader and the
// decoder agree), and small ones survive the writer and come back as the same pixels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include <zlib.h>

#include "engine/backends/png/PngCodec.h"
#include "engine/backends/png/PngDecoder.h"
#include "engine/backends/png/PngWriter.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/PictureHeader.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_picture: %s\n", what);
    std::abort();
}

}  // namespace

// Mutations that keep every chunk's checksum right: otherwise nearly every mutated PNG stops at
// its first checksum, and the decoder (not instrumented, so no coverage leads the fuzzer in) is
// never reached past it.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 == 0) return size;  // now and then a broken checksum too
    for (size_t at = 8; at + 12 <= size;) {
        const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 12) break;
        const uLong crc = crc32(0, data + at + 4, static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i)
            data[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + size_t{length};
    }
    return size;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    engine::PngCodec codec;
    const auto image = codec.decode(bytes);
    const auto header = engine::readPictureHeader(bytes);
    const auto assetSize = engine::FileTextureCache::pngSize(bytes);
    // A download is checked, and the pop-up decodes it smaller, row by row: both must take
    // exactly what the whole decoder takes.
    if (codec.check(bytes) != image.has_value()) fail("the check and the decoder disagree");
    if (header && header->width > 0 && header->height > 0) {
        const int w = std::max(header->width / 3, 1), h = std::max(header->height / 3, 1);
        const auto small = engine::decodePngFitted(bytes, "fuzz", w, h);
        if (small.has_value() != image.has_value())
            fail("the fitted decoder and the decoder disagree");
        if (small && std::pair{small->width, small->height} !=
                         engine::fittedSize(image->width, image->height, w, h))
            fail("a fitted picture is not of its fitted size");
    }
    if (!image) return 0;
    if (!header || !assetSize) fail("decoded bytes whose header the game cannot read");
    if (image->width != header->width || image->height != header->height ||
        *assetSize != std::pair{image->width, image->height})
        fail("the header and the decoder disagree on the size");
    if (image->width > engine::kMaxImageSide || image->height > engine::kMaxImageSide)
        fail("a picture over the limits was decoded");
    if (image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4)
        fail("the pixels do not match the size");
    if (static_cast<size_t>(image->width) * image->height <= 64 * 64) {
        const auto again = codec.decode(engine::encodePng(*image, false));
        if (!again || again->rgba != image->rgba) fail("a written picture reads back differently");
    }
    return 0;
}
