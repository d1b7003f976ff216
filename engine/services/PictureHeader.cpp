/*
 * Tries four format readers in turn; each checks the signature, then reads the size at fixed
 * offsets or walks the blocks that precede it, testing the remaining length as it goes. They work
 * on the caller's bytes without decoding pixels. The result is only what the header claims, and a
 * zero side can come through, so limits are left to the caller.
 */
#include "engine/services/PictureHeader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

uint32_t be16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t be32(const uint8_t* p) {
    return be16(p) << 16 | be16(p + 2);
}
uint32_t le16(const uint8_t* p) {
    return uint32_t(p[1]) << 8 | p[0];
}
// Bytes are widened to unsigned before shifting, since a top byte of 0x80 or more would overflow
// an int. The cast then brings back the sign: FF FF FF FF reads as -1.
int32_t le32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | le16(p));
}

std::optional<PictureHeader> png(std::span<const uint8_t> b) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach the end of the height: signature 8, chunk length 4, chunk type 4, width 4,
    // height 4.
    if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0) return std::nullopt;
    if (std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    uint32_t w = be32(b.data() + 16), h = be32(b.data() + 20);
    // Sides too large for an int are reported as its maximum, so a huge picture cannot turn
    // negative and slip under a size limit.
    if (w > 0x7fffffff || h > 0x7fffffff) return PictureHeader{"PNG", 0x7fffffff, 0x7fffffff};
    return PictureHeader{"PNG", static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PictureHeader> jpeg(std::span<const uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
    size_t i = 2;
    while (i + 1 < b.size()) {
        if (b[i] != 0xff) return std::nullopt;
        uint8_t marker = b[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // no frame header before data
        if (i + 2 > b.size()) return std::nullopt;
        // The length counts its own two bytes but not the marker, so adding it to i lands on the
        // next marker.
        size_t length = be16(b.data() + i);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie inside the frame range but are not frame headers, so they are skipped
        // like other segments.
        bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 7 || i + 7 > b.size()) return std::nullopt;
            int h = static_cast<int>(be16(b.data() + i + 3));
            int w = static_cast<int>(be16(b.data() + i + 5));
            if (h == 0) return std::nullopt;  // height given later in the data: refuse
            return PictureHeader{"JPG", w, h};
        }
        i += length;
    }
    return std::nullopt;
}

std::optional<PictureHeader> gif(std::span<const uint8_t> b) {
    if (b.size() < 13 ||
        (std::memcmp(b.data(), "GIF87a", 6) != 0 && std::memcmp(b.data(), "GIF89a", 6) != 0))
        return std::nullopt;
    int w = static_cast<int>(le16(b.data() + 6)), h = static_cast<int>(le16(b.data() + 8));
    size_t i = 13;
    // The low three bits n stand for 2^(n+1) colours of three bytes each: n = 7 gives 256 colours,
    // 768 bytes, so the blocks start at 781.
    if (b[10] & 0x80) i += 3u * (2u << (b[10] & 7));
    // The decoder sizes its surface by the first frame, which may be larger than the screen.
    while (i < b.size()) {
        uint8_t block = b[i];
        if (block == 0x2c) {
            if (i + 10 > b.size()) return std::nullopt;
            w = std::max(w, static_cast<int>(le16(b.data() + i + 5)));
            h = std::max(h, static_cast<int>(le16(b.data() + i + 7)));
            return PictureHeader{"GIF", w, h};
        }
        if (block != 0x21 || i + 2 >= b.size()) return std::nullopt;
        i += 2;  // introducer and label, then sub-blocks up to an empty one
        while (i < b.size() && b[i] != 0)
            i += 1u + b[i];
        // Steps over the zero byte that ended the sub-blocks.
        ++i;
    }
    return std::nullopt;
}

std::optional<PictureHeader> bmp(std::span<const uint8_t> b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    int32_t dib = le32(b.data() + 14);
    if (dib == 12) {
        return PictureHeader{"BMP", static_cast<int>(le16(b.data() + 18)),
                             static_cast<int>(le16(b.data() + 20))};
    }
    if (dib < 40) return std::nullopt;
    int32_t w = le32(b.data() + 18), h = le32(b.data() + 22);
    // INT32_MIN has no positive counterpart, so std::abs would overflow on it.
    if (w <= 0 || h == INT32_MIN) return std::nullopt;
    return PictureHeader{"BMP", w, std::abs(h)};  // negative height: rows top to bottom
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(std::span<const uint8_t> bytes) {
    for (auto reader : {png, jpeg, gif, bmp})
        if (auto header = reader(bytes)) return header;
    return std::nullopt;
}

}  // namespace engine
