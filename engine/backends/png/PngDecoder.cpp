#include "engine/backends/png/PngDecoder.h"

#include <spng.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/PictureHeader.h"

namespace engine {

namespace {

struct DecoderContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

namespace {

// Sums of source rows for one row of the reduced picture at a time: every source pixel is added
// into the reduced pixel that covers it, and a reduced row is finished (divided by its count)
// once the source rows it covers have all come.
class BoxReducer {
  public:
    BoxReducer(int width, int height, int outWidth, int outHeight)
        : width_(width), height_(height), columnOf_(static_cast<size_t>(width)) {
        out_.width = outWidth;
        out_.height = outHeight;
        out_.rgba.assign(static_cast<size_t>(outWidth) * outHeight * 4, 0);
        sums_.assign(static_cast<size_t>(outWidth) * 4, 0);
        counts_.assign(static_cast<size_t>(outWidth), 0);
        for (int x = 0; x < width; ++x)
            columnOf_[static_cast<size_t>(x)] =
                static_cast<int>(static_cast<int64_t>(x) * outWidth / width);
    }

    // Source row `y` (RGBA8, the picture's width); rows come top to bottom.
    void add(int y, const uint8_t* row) {
        const int target = static_cast<int>(static_cast<int64_t>(y) * out_.height / height_);
        if (target != row_) finishRow();
        row_ = target;
        for (int x = 0; x < width_; ++x) {
            const size_t c = static_cast<size_t>(columnOf_[static_cast<size_t>(x)]);
            for (int k = 0; k < 4; ++k)
                sums_[c * 4 + k] += row[static_cast<size_t>(x) * 4 + k];
            ++counts_[c];
        }
    }

    Image take() {
        finishRow();
        return std::move(out_);
    }

  private:
    void finishRow() {
        if (row_ < 0) return;
        uint8_t* to = out_.pixel(0, row_);
        for (size_t c = 0; c < counts_.size(); ++c) {
            const uint64_t n = counts_[c];
            for (int k = 0; k < 4; ++k)
                to[c * 4 + k] = n ? static_cast<uint8_t>((sums_[c * 4 + k] + n / 2) / n) : 0;
        }
        std::fill(sums_.begin(), sums_.end(), 0);
        std::fill(counts_.begin(), counts_.end(), 0);
        row_ = -1;
    }

    int width_, height_;
    std::vector<int> columnOf_;
    std::vector<uint64_t> sums_;
    std::vector<uint64_t> counts_;
    int row_ = -1;
    Image out_;
};

using Decoder = std::unique_ptr<spng_ctx, DecoderContextFree>;

void logRefused(const std::string& what, int err) {
    log("image: refused %s: cannot decode the PNG picture: %s", what.c_str(), spng_strerror(err));
}

// A decoder with its limits set over `bytes`, its header read and checked against the one the
// picture's own check read; null after a log line.
Decoder openDecoder(std::span<const uint8_t> bytes, const std::string& what, spng_ihdr* ihdr) {
    // The signature and the size first: libspng never sees bytes that are not a PNG.
    const std::optional<PictureHeader> header =
        checkPictureBytes(bytes, what, kMaxImageSide, kMaxImageBytes);
    if (!header) return nullptr;

    Decoder ctx(spng_ctx_new(0));
    if (!ctx) {
        log("image: refused %s: no memory for the PNG decoder", what.c_str());
        return nullptr;
    }
    // Limits before the first chunk is read.
    int err = spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
    if (!err) err = spng_set_chunk_limits(ctx.get(), kMaxAncillaryChunkBytes, kMaxCachedChunkBytes);
    if (!err) err = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    size_t size = 0;
    if (!err) err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    if (!err) err = spng_get_ihdr(ctx.get(), ihdr);
    if (err) {
        logRefused(what, err);
        return nullptr;
    }
    // The header said what the decoder read, or the two would disagree on the limits.
    if (static_cast<int64_t>(ihdr->width) != header->width ||
        static_cast<int64_t>(ihdr->height) != header->height ||
        size != static_cast<size_t>(ihdr->width) * ihdr->height * 4) {
        log("image: refused %s: the PNG header and its decoder disagree on the size", what.c_str());
        return nullptr;
    }
    return ctx;
}

}  // namespace

std::optional<Image> decodePng(std::span<const uint8_t> bytes, const std::string& what) {
    spng_ihdr ihdr{};
    const Decoder ctx = openDecoder(bytes, what, &ihdr);
    if (!ctx) return std::nullopt;
    Image image;
    image.width = static_cast<int>(ihdr.width);
    image.height = static_cast<int>(ihdr.height);
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    const int err = spng_decode_image(ctx.get(), image.rgba.data(), image.rgba.size(),
                                      SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (err) {
        logRefused(what, err);
        return std::nullopt;
    }
    return image;
}

std::optional<Image> decodePngFitted(std::span<const uint8_t> bytes, const std::string& what,
                                     int maxWidth, int maxHeight) {
    spng_ihdr ihdr{};
    const Decoder ctx = openDecoder(bytes, what, &ihdr);
    if (!ctx) return std::nullopt;
    const int width = static_cast<int>(ihdr.width);
    const int height = static_cast<int>(ihdr.height);
    const auto [outWidth, outHeight] = fittedSize(width, height, maxWidth, maxHeight);
    if (ihdr.interlace_method != SPNG_INTERLACE_NONE) {
        // Adam7 rows come pass by pass: reduce the whole picture once it is there.
        std::optional<Image> whole = decodePng(bytes, what);
        if (!whole) return std::nullopt;
        if (outWidth == width && outHeight == height) return whole;
        return reducedImage(*whole, outWidth, outHeight);
    }
    int err = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                                SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
    BoxReducer reducer(width, height, outWidth, outHeight);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    while (!err) {
        spng_row_info info{};
        err = spng_get_row_info(ctx.get(), &info);
        if (err) break;
        err = spng_decode_row(ctx.get(), row.data(), row.size());
        // The last row comes with the end of the image.
        if (!err || err == SPNG_EOI) reducer.add(static_cast<int>(info.row_num), row.data());
    }
    if (err != SPNG_EOI) {
        logRefused(what, err);
        return std::nullopt;
    }
    return reducer.take();
}

Image reducedImage(const Image& image, int width, int height) {
    width = std::clamp(width, 1, std::max(image.width, 1));
    height = std::clamp(height, 1, std::max(image.height, 1));
    BoxReducer reducer(image.width, image.height, width, height);
    for (int y = 0; y < image.height; ++y)
        reducer.add(y, image.pixel(0, y));
    return reducer.take();
}

}  // namespace engine
