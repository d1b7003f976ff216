/*
 * Turns PNG bytes in memory into an RGBA Image: the header is checked first, stb_image decodes
 * next, and the pixels are copied out only if both report the same size.
 */
#include "engine/backends/stb/StbPngDecoder.h"

#include <stb/stb_image.h>

#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/PictureHeader.h"

namespace engine {

std::optional<Image> decodePackagedPng(std::span<const uint8_t> bytes, const std::string& what) {
    const std::optional<PictureHeader> header =
        checkPictureBytes(bytes, what, kMaxImageSide, kMaxImageBytes);
    if (!header) return std::nullopt;
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so `channels`, the file's own count, must
    // not size the copy. The deleter frees stb's buffer on the mismatch return too.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &channels, 4),
        stbi_image_free);
    if (!pixels) {
        log("image: refused %s: cannot decode the PNG picture: %s", what.c_str(),
            stbi_failure_reason());
        return std::nullopt;
    }
    if (width != header->width || height != header->height) {
        log("image: refused %s: the PNG header and its decoder disagree on the size", what.c_str());
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    std::memcpy(image.rgba.data(), pixels.get(), image.rgba.size());
    return image;
}

}  // namespace engine
