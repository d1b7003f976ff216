/*
 * Vets PNG data by its first 24 bytes and moves picture files to and from disk without decoding a
 * pixel. Both size checks rest on readPictureHeader, which accepts a header whatever its width and
 * height, so its callers turn down zero and oversized sides. What readPictureFile returns has only
 * been held against the byte limit; checkPictureBytes is the step that looks at the content.
 * Failures come back as nullopt or false, and the two header readers give them without a log line.
 */
#include "engine/base/PictureHeader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Big-endian, as PNG stores its integers. Widening before the shift keeps a top byte of 0x80 or
// more out of an int's sign bit.
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int side(uint32_t v) {
    // Larger than any PNG may be: still refused by every limit, as it should be.
    return v > 0x7fffffffu ? 0x7fffffff : static_cast<int>(v);
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(std::span<const uint8_t> b) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < kPictureHeaderBytes || std::memcmp(b.data(), kSignature, 8) != 0)
        return std::nullopt;
    // The decoder refuses a first chunk that is not a 13-byte IHDR; so does this.
    if (be32(b.data() + 8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    // Width sits at byte 16 and height at 20, after the 8-byte signature and the chunk's 4-byte
    // length and type; the size test above covers both reads.
    return PictureHeader{"PNG", side(be32(b.data() + 16)), side(be32(b.data() + 20))};
}

std::optional<PictureHeader> checkPictureBytes(std::span<const uint8_t> bytes,
                                               const std::string& what, int maxSide,
                                               size_t maxBytes) {
    if (bytes.size() > maxBytes) {
        log("image: refused %s: %zu bytes, over the %zu MB limit", what.c_str(), bytes.size(),
            maxBytes >> 20);
        return std::nullopt;
    }
    // The signature first: no decoder ever sees bytes that are not a PNG.
    const std::optional<PictureHeader> header = readPictureHeader(bytes);
    if (!header) {
        log("image: refused %s: not a PNG picture", what.c_str());
        return std::nullopt;
    }
    if (header->width <= 0 || header->height <= 0) {
        log("image: refused %s: it has no pixels (%dx%d)", what.c_str(), header->width,
            header->height);
        return std::nullopt;
    }
    if (header->width > maxSide || header->height > maxSide) {
        log("image: refused %s: %dx%d, over the %dx%d limit", what.c_str(), header->width,
            header->height, maxSide, maxSide);
        return std::nullopt;
    }
    return header;
}

std::optional<std::vector<uint8_t>> readPictureFile(const std::string& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream opens at its end, so tellg gives the size; a failed open and a failed tellg both
    // end up negative.
    const std::streamoff end = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (end < 0) {
        log("image: cannot read %s", path.c_str());
        return std::nullopt;
    }
    const size_t size = static_cast<size_t>(end);
    if (size > maxBytes) {
        log("image: refused %s: %zu bytes, over the %zu MB limit", path.c_str(), size,
            maxBytes >> 20);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(size);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A file that shrank after it was measured reads short and is refused here, not returned with
    // a tail of zeros.
    if (static_cast<size_t>(in.gcount()) != size) {
        log("image: cannot read %s", path.c_str());
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::pair<int, int>> readPictureFileSize(const std::string& path, int maxSide) {
    uint8_t head[kPictureHeaderBytes];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    const std::optional<PictureHeader> header = readPictureHeader(head);
    if (!header || header->width <= 0 || header->height <= 0 || header->width > maxSide ||
        header->height > maxSide)
        return std::nullopt;
    return std::pair{header->width, header->height};
}

bool writePictureFile(std::span<const uint8_t> bytes, const std::string& path) {
    // The process id keeps two processes writing the same path off each other's temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        log("image: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved before fclose, which may overwrite errno; when the close or rename fails instead, this
    // is 0 and the log uses the current errno.
    const int error = written ? 0 : errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        log("image: cannot write %s: %s", path.c_str(), std::strerror(error ? error : errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
