/*
 * Builds a complete PNG in memory from RGBA bytes and can save it to disk. The pixels become
 * scanlines, the scanlines a zlib stream, and the stream one IDAT chunk between IHDR and IEND.
 * Three checks have to agree with the data: a complement for each stored block's length, an
 * Adler-32 over the scanlines and a CRC for each chunk. The file writers go through the same
 * encoder and report failure by returning false.
 */
#include "tests/support/Png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace testhost {
namespace {

// Entry n is the CRC of the single byte n, worked out bit by bit with the reflected polynomial. It
// is built once, on first use.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Returns the running value without the final inversion, which chunk() applies.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i)
        crc = crcTable()[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Most significant byte first, as PNG and the Adler-32 trailer require: 0x01020304 is stored as 1,
// 2, 3, 4.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length field, because the CRC covers the type and data but not the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(&out[start], out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba,
                               bool colourOnly) {
    const int channels = colourOnly ? 3 : 4;
    // Scanlines with filter byte 0.
    std::vector<uint8_t> raw;
    // One filter byte per row plus the pixels: a 2x2 RGBA picture needs 2 * (1 + 8) = 18 bytes.
    raw.reserve(static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * channels));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            // The source always has four bytes per pixel, even when only three are kept. Pixels
            // beyond the end of rgba come out as zeros.
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            for (int c = 0; c < channels; ++c)
                raw.push_back(i + c < rgba.size() ? rgba[i + c] : 0);
        }
    }
    // zlib stream of stored blocks (at most 65535 bytes each) and the Adler-32 checksum.
    std::vector<uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    // 70000 bytes make a block of 65535 and a final one of 4465. Testing at the end means that
    // even empty input gets its final block.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its ones' complement, which a decoder
        // checks.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(pos),
                 raw.begin() + static_cast<ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // The checksum is over the scanlines, not the block headers; a starts at 1 and both sums are
    // taken modulo 65521.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(width));
    put32(ihdr, static_cast<uint32_t>(height));
    // Bit depth 8 and colour type 2 (RGB) or 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(colourOnly ? 2 : 6), 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              bool colourOnly) {
    const std::vector<uint8_t> png = encodePng(width, height, rgba, colourOnly);
    // Written aside and renamed into place: tests in parallel processes may share a fixture
    // folder, and a reader must never see a half-written picture.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose() comes first so that the file is closed in any case and a failed flush is noticed.
    // The rename happens only after a full write, so a failure leaves an existing picture at path
    // as it was.
    if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool writeSolidPng(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t a) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = a;
    }
    return writePng(path, width, height, rgba);
}

}  // namespace testhost
