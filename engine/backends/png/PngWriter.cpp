/*
 * Turns an RGBA picture into PNG bytes in memory and, for writePng, puts them on disk. Both public
 * calls go through encode, which checks the picture, feeds it to libspng one row at a time and
 * passes the finished buffer to joinImageData to have its image data merged. encode reports
 * failure as an empty vector after logging the reason, so writePng just tests for emptiness before
 * it touches the disk.
 */
#include "engine/backends/png/PngWriter.h"

#include <spng.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"

namespace engine {

namespace {

struct EncoderContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// PNG integers are big-endian: 00 00 20 00 reads as 8192. The casts come before the shifts because
// a byte would otherwise be promoted to signed int, which a shift by 24 can overflow.
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// libspng cuts the image data into 8 KB IDAT chunks; the deflate stream is the same as our
// earlier writer's, so joining the chunks gives the same file as before. `png` is a whole,
// well-formed file of libspng's making.
std::vector<uint8_t> joinImageData(const uint8_t* png, size_t size) {
    // The 8 bytes of PNG signature stand before the first chunk and are copied as they are.
    std::vector<uint8_t> out(png, png + 8);
    out.reserve(size);
    std::vector<uint8_t> data;
    data.reserve(size);
    bool dataWritten = false;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, so 12 bytes is the smallest
    // one.
    for (size_t at = 8; at + 12 <= size;) {
        const uint32_t length = be32(png + at);
        // Compared by subtraction, which cannot wrap here since the loop condition guarantees at +
        // 12 <= size.
        if (length > size - at - 12) break;
        const uint8_t* type = png + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            data.insert(data.end(), type + 4, type + 4 + length);
        } else {
            // The first other chunk after the image data triggers the write; IEND closes every
            // PNG, so that moment comes. Chunks before the image data find `data` empty and are
            // just copied. IDATs of 8192 and 100 bytes become one of 8292.
            if (!data.empty() && !dataWritten) {
                put32(out, static_cast<uint32_t>(data.size()));
                // The CRC covers the type and the data but not the length, so its start is taken
                // after the length is out.
                const size_t start = out.size();
                out.insert(out.end(), {'I', 'D', 'A', 'T'});
                out.insert(out.end(), data.begin(), data.end());
                put32(out, static_cast<uint32_t>(
                               crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
                dataWritten = true;
            }
            out.insert(out.end(), png + at, png + at + 12 + length);
        }
        at += 12 + size_t{length};
    }
    return out;
}

// `what` names the picture in the log line.
std::vector<uint8_t> encode(const Image& image, bool colourOnly, const std::string& what) {
    // Widened to size_t before multiplying, so a large picture does not overflow int. 1920x1080
    // must hold 8294400 bytes.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        log("png: cannot encode %s: the picture is empty or its pixels do not match its size",
            what.c_str());
        return {};
    }
    std::unique_ptr<spng_ctx, EncoderContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        log("png: cannot encode %s: no memory for the encoder", what.c_str());
        return {};
    }
    // Zeroed, so the compression, filter and interlace methods stay 0, which means a picture
    // without interlacing.
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(image.width);
    ihdr.height = static_cast<uint32_t>(image.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = colourOnly ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // The first error is kept: each later step runs only while err is 0, and the log below reports
    // that one.
    int err = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (!err) err = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    if (!err) err = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, Z_DEFAULT_STRATEGY);
    if (!err) err = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
    if (!err) err = spng_set_ihdr(ctx.get(), &ihdr);
    // Row by row, so an RGB picture needs one row of copied pixels, not a copy of the whole.
    if (!err)
        err = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    // libspng expects exactly one row of the output format: 300 bytes for 100 RGB pixels, 400 with
    // alpha. With alpha the rows are passed straight from the image, so the copy buffer stays
    // empty.
    const size_t rowBytes = static_cast<size_t>(image.width) * (colourOnly ? 3 : 4);
    std::vector<uint8_t> row(colourOnly ? rowBytes : 0);
    for (int y = 0; !err && y < image.height; ++y) {
        const uint8_t* src = image.pixel(0, y);
        if (colourOnly) {
            // Alpha is dropped without blending: pixel 2 goes from bytes 8-10 to bytes 6-8.
            for (int x = 0; x < image.width; ++x)
                std::memcpy(&row[static_cast<size_t>(x) * 3], src + static_cast<size_t>(x) * 4, 3);
            src = row.data();
        }
        err = spng_encode_row(ctx.get(), src, rowBytes);
    }
    if (err == SPNG_EOI) err = 0;  // the last row finalises the file
    if (err) {
        log("png: cannot encode %s: %s", what.c_str(), spng_strerror(err));
        return {};
    }
    size_t size = 0;
    // The buffer passes to the caller here, hence the std::free once it has been copied.
    void* png = spng_get_png_buffer(ctx.get(), &size, &err);
    if (!png) {
        log("png: cannot encode %s: %s", what.c_str(), spng_strerror(err));
        return {};
    }
    std::vector<uint8_t> out = joinImageData(static_cast<const uint8_t*>(png), size);
    std::free(png);
    return out;
}

}  // namespace

std::vector<uint8_t> encodePng(const Image& image, bool colourOnly) {
    return encode(
        image, colourOnly,
        "a " + std::to_string(image.width) + "x" + std::to_string(image.height) + " picture");
}

bool writePng(const Image& image, const std::string& path, bool colourOnly) {
    const std::vector<uint8_t> png = encode(image, colourOnly, path);
    if (png.empty()) return false;
    // In the same folder, so the rename stays within one file system; the process id keeps two
    // processes from sharing a temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        log("png: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closed even after a short write, and checked because buffered bytes may fail to reach the
    // disk only now. The rename is tried only if both went well, so a failed write leaves an
    // existing picture at `path` alone.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        log("png: writing %s failed: %s", path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
