/*
 * Turns an Image into a PNG file. writePng() copies each row, filters it against the row above and
 * compresses all rows together with zlib, then uses chunk() and put32() to frame the result as
 * IHDR, IDAT and IEND in memory. The disk is touched only when that buffer is complete.
 */
#include "engine/backends/headless/offscreen/PngWriter.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace engine {

namespace {

// PNG integers are big-endian: a width of 768 goes out as 00 00 03 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    // The checksum covers the four type bytes and the data but not the length, which is why start
    // is taken after the length is written.
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
    put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool writePng(const Image& image, const std::string& path, bool colourOnly) {
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        log("png: nothing to write to %s (empty image)", path.c_str());
        return false;
    }
    const int channels = colourOnly ? 3 : 4;
    const size_t rowBytes = static_cast<size_t>(image.width) * channels;
    // Each row: filter byte 2 ("up": the difference to the row above), then the pixels.
    std::vector<uint8_t> raw((rowBytes + 1) * image.height);
    std::vector<uint8_t> previous(rowBytes, 0), current(rowBytes);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* src = image.pixel(0, y);
        if (colourOnly) {
            for (int x = 0; x < image.width; ++x) {
                current[x * 3 + 0] = src[x * 4 + 0];
                current[x * 3 + 1] = src[x * 4 + 1];
                current[x * 3 + 2] = src[x * 4 + 2];
            }
        } else {
            std::memcpy(current.data(), src, rowBytes);
        }
        uint8_t* dst = &raw[y * (rowBytes + 1)];
        dst[0] = 2;
        for (size_t i = 0; i < rowBytes; ++i) {
            // The difference wraps modulo 256, as the decoder's addition does: 4 below a 250 is
            // stored as 10, and 250 + 10 comes back as 4. The first row is taken against zeros.
            dst[1 + i] = static_cast<uint8_t>(current[i] - previous[i]);
        }
        // Keeps this row for the next one without a copy; the older buffer is overwritten on the
        // next pass.
        previous.swap(current);
    }

    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 1) !=
        Z_OK) {
        log("png: cannot compress %s", path.c_str());
        return false;
    }

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.reserve(packedSize + 64);
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(image.width));
    put32(header, static_cast<uint32_t>(image.height));
    header.push_back(8);                     // bits per channel
    header.push_back(colourOnly ? 2 : 6);    // RGB or RGBA
    header.insert(header.end(), {0, 0, 0});  // deflate, adaptive filters, no interlace
    chunk(out, "IHDR", header.data(), header.size());
    // packedSize went into compress2() as the buffer's capacity and came back as the compressed
    // length, so it is used here and not packed.size().
    chunk(out, "IDAT", packed.data(), packedSize);
    chunk(out, "IEND", nullptr, 0);

    // Written beside the target and renamed over it, so a reader never sees half a picture.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        log("png: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Buffered bytes may reach the disk only in fclose(), so its result counts as well. It runs
    // after a short write too, which closes the file before it is removed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        log("png: writing %s failed: %s", path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
