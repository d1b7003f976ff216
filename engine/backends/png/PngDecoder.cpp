/*
 * Turns PNG bytes into an RGBA image in a fixed order: check the header, set the decoder's limits,
 * compare both views of the size, then allocate and decode. Any failure returns nullopt, so a
 * partly decoded picture never leaves this code.
 */
#include "engine/backends/png/PngDecoder.h"

#include <spng.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/base/PictureHeader.h"

namespace engine {

namespace {

struct DecoderContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

std::optional<Image> decodePng(std::span<const uint8_t> bytes, const std::string& what) {
    // The signature and the size first: libspng never sees bytes that are not a PNG.
    const std::optional<PictureHeader> header =
        checkPictureBytes(bytes, what, kMaxImageSide, kMaxImageBytes);
    if (!header) return std::nullopt;

    // Owns the context, so every return below frees it. The caller's bytes must outlive it,
    // because libspng reads the buffer in place.
    std::unique_ptr<spng_ctx, DecoderContextFree> ctx(spng_ctx_new(0));
    if (!ctx) {
        log("image: refused %s: no memory for the PNG decoder", what.c_str());
        return std::nullopt;
    }
    // Limits before the first chunk is read.
    int err = spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
    // Each step runs only while err is zero, so the first failure is the one logged.
    if (!err) err = spng_set_chunk_limits(ctx.get(), kMaxAncillaryChunkBytes, kMaxCachedChunkBytes);
    if (!err) err = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    size_t size = 0;
    if (!err) err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    spng_ihdr ihdr{};
    if (!err) err = spng_get_ihdr(ctx.get(), &ihdr);
    if (err) {
        log("image: refused %s: cannot decode the PNG picture: %s", what.c_str(),
            spng_strerror(err));
        return std::nullopt;
    }
    Image image;
    image.width = static_cast<int>(ihdr.width);
    image.height = static_cast<int>(ihdr.height);
    // The header said what the decoder read, or the two would disagree on the limits.
    if (image.width != header->width || image.height != header->height ||
        size != static_cast<size_t>(image.width) * image.height * 4) {
        log("image: refused %s: the PNG header and its decoder disagree on the size", what.c_str());
        return std::nullopt;
    }
    // Allocated only once the sizes agree, at four bytes a pixel: a 3 by 2 picture takes 24.
    image.rgba.resize(size);
    // SPNG_DECODE_TRNS applies the tRNS chunk; without it, that transparency would be lost.
    err = spng_decode_image(ctx.get(), image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (err) {
        log("image: refused %s: cannot decode the PNG picture: %s", what.c_str(),
            spng_strerror(err));
        return std::nullopt;
    }
    return image;
}

}  // namespace engine
