/*
 * Decodes pictures into tightly packed RGBA through SDL_image, reads their sizes and saves them as
 * PNG. load reads a file and hands it to decode, which checks the byte count and the size in the
 * header before SDL_image sees the data, then converts the result to one pixel format. readSize
 * stops at the header and decodes no pixels. Failures come back as nullopt or false, and the
 * codecs share one SDL_image set-up, counted under a mutex.
 */
#include "engine/backends/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <mutex>

#include "engine/backends/headless/offscreen/PngWriter.h"
#include "engine/services/PictureHeader.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

// Guards initCount, as codecs may be created and destroyed on different threads.
std::mutex initMutex;
// Codecs alive now: the first starts SDL_image and the last shuts it down.
int initCount = 0;

// Reads at most `limit` bytes of the file; *size gets the file's full size.
bool readFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, size_t* size) {
    // Opened at its end, so tellg gives the full size before the read goes back to the start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff end = in.tellg();
    if (end < 0) return false;
    *size = static_cast<size_t>(end);
    in.seekg(0);
    out->resize(std::min(*size, limit));
    in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(out->size()));
    // A short read counts as failure, so callers do not get a partly filled buffer as if it were
    // whole.
    return static_cast<size_t>(in.gcount()) == out->size();
}

bool withinBounds(int width, int height, const char* what) {
    if (width <= 0 || height <= 0) {
        log("image: %s has no pixels (%dx%d); refused", what, width, height);
        return false;
    }
    // A side of exactly kMaxImageSide still passes.
    if (width > kMaxImageSide || height > kMaxImageSide) {
        log("image: %s is %dx%d, over the %dx%d limit; refused", what, width, height, kMaxImageSide,
            kMaxImageSide);
        return false;
    }
    return true;
}

}  // namespace

SdlImageCodec::SdlImageCodec() {
    std::lock_guard lock(initMutex);
    if (initCount++ == 0) IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

SdlImageCodec::~SdlImageCodec() {
    std::lock_guard lock(initMutex);
    if (--initCount == 0) IMG_Quit();
}

std::optional<Image> SdlImageCodec::decode(std::span<const uint8_t> bytes) {
    // Checked first, as the size is narrowed to int further down for SDL.
    if (bytes.size() > kMaxImageBytes) {
        log("image: %zu bytes, over the %zu MB limit; refused", bytes.size(), kMaxImageBytes >> 20);
        return std::nullopt;
    }
    std::optional<PictureHeader> header = readPictureHeader(bytes);
    if (!header) {
        log("image: %zu bytes are not a PNG, JPEG, GIF or BMP picture; refused", bytes.size());
        return std::nullopt;
    }
    if (!withinBounds(header->width, header->height, header->format)) return std::nullopt;

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close `rw` itself, on failure too, so it is not closed here.
    SDL_Surface* decoded = rw ? IMG_LoadTyped_RW(rw, 1, header->format) : nullptr;
    if (!decoded) {
        log("image: cannot decode the %s picture: %s", header->format, IMG_GetError());
        return std::nullopt;
    }
    // The decoder's own idea of the size is what it allocated; check it too.
    if (!withinBounds(decoded->w, decoded->h, header->format)) {
        SDL_FreeSurface(decoded);
        return std::nullopt;
    }
    // RGBA32 means the bytes R, G, B, A in memory order on any machine, which is the layout Image
    // keeps. The decoded surface is freed at once, whether or not the conversion worked.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        log("image: cannot convert the %s picture: %s", header->format, SDL_GetError());
        return std::nullopt;
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied by rows because a surface's pitch may be larger than its width times 4, while Image
    // has no padding between rows.
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[y * row],
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::optional<Image> SdlImageCodec::load(const std::string& path) {
    std::vector<uint8_t> bytes;
    size_t size = 0;
    // One byte over the limit is enough for decode to see that the file is too big and refuse it,
    // without reading the rest of a huge file.
    if (!readFile(path, kMaxImageBytes + 1, &bytes, &size)) {
        log("image: cannot read %s", path.c_str());
        return std::nullopt;
    }
    std::optional<Image> image = decode(bytes);
    // decode has logged the reason but does not know the path, so this line adds it.
    if (!image) log("image: %s not loaded", path.c_str());
    return image;
}

std::optional<std::pair<int, int>> SdlImageCodec::readSize(const std::string& path) {
    std::vector<uint8_t> bytes;
    size_t size = 0;
    // A JPEG's frame header may follow a large metadata block: read on if the start is not enough.
    for (size_t limit : {size_t(64) << 10, kMaxImageBytes}) {
        if (!readFile(path, limit, &bytes, &size)) return std::nullopt;
        if (auto header = readPictureHeader(bytes)) return std::pair{header->width, header->height};
        // The whole file has been seen, so a second read would bring nothing new. A 40 KB file
        // without a readable header stops here, while a 200 KB one is read again with the larger
        // limit.
        if (size <= limit) break;
    }
    return std::nullopt;
}

bool SdlImageCodec::savePng(const Image& image, const std::string& path, bool colourOnly) {
    // The same test as in the PNG encoder, made here so that the log names the failed save and no
    // writing is begun.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        log("image: cannot save %s: the picture is empty or its pixels do not match its size",
            path.c_str());
        return false;
    }
    // Our own writer: several times faster than SDL_image's at the same pixels, and it writes
    // beside the target and renames, as promised.
    if (!writePng(image, path, colourOnly)) {
        log("image: cannot save %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
