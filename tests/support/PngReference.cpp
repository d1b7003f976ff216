/*
 * Converts between PNG bytes and engine::Image through libpng's png_image calls. Reading asks for
 * RGBA whatever the file holds. Writing first rearranges the pixels into the requested layout, or
 * into palette indices, and then encodes them in memory. Failures come back as nullopt or an empty
 * vector, not as exceptions of its own.
 */
#include "tests/support/PngReference.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace testhost {

std::optional<engine::Image> referenceDecodePng(const std::vector<uint8_t>& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, which supplies the width and height; the pixels are decoded by
    // png_image_finish_read().
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    // Set after the header is read, because it selects the output layout; PNG_IMAGE_SIZE below
    // depends on it.
    image.format = PNG_FORMAT_RGBA;
    engine::Image out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::optional<engine::Image> referenceLoadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return referenceDecodePng(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

std::vector<uint8_t> referenceEncodePng(const engine::Image& rgba, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgba.width);
    image.height = static_cast<png_uint_32>(rgba.height);
    image.format = format;
    const size_t pixels = static_cast<size_t>(rgba.width) * rgba.height;
    std::vector<uint8_t> buffer;
    std::vector<uint8_t> colourMap;
    // Palette colours are numbered in order of first appearance: red, blue, red gives the indices
    // 0, 1, 0 and two palette entries.
    if (format & PNG_FORMAT_FLAG_COLORMAP) {
        const size_t channels = (format & PNG_FORMAT_FLAG_ALPHA) ? 4 : 3;
        std::map<std::array<uint8_t, 4>, uint8_t> index;
        for (size_t i = 0; i < pixels; ++i) {
            std::array<uint8_t, 4> colour{};
            std::memcpy(colour.data(), &rgba.rgba[i * 4], channels);
            // Without alpha in the format, pixels that differ only in alpha share one entry.
            if (channels == 3) colour[3] = 255;
            // emplace() keeps the earlier number for a known colour; a new one gets the size
            // before insertion.
            auto [it, added] = index.emplace(colour, static_cast<uint8_t>(index.size()));
            if (added) {
                // Indices are one byte, so a 257th colour cannot be represented. Returning here
                // also keeps its wrapped number from being used.
                if (index.size() > 256) return {};
                colourMap.insert(colourMap.end(), colour.begin(), colour.begin() + channels);
            }
            buffer.push_back(it->second);
        }
        image.colormap_entries = static_cast<png_uint_32>(index.size());
    } else {
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* p = &rgba.rgba[i * 4];
            switch (format) {
                case PNG_FORMAT_GRAY:
                    buffer.push_back(p[0]);
                    break;
                case PNG_FORMAT_GA:
                    buffer.insert(buffer.end(), {p[0], p[3]});
                    break;
                case PNG_FORMAT_RGB:
                    buffer.insert(buffer.end(), p, p + 3);
                    break;
                default:
                    buffer.insert(buffer.end(), p, p + 4);
                    break;
            }
        }
    }
    // The first call has no output memory and only reports the size needed; the second one
    // encodes.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, buffer.data(), 0,
                                   colourMap.empty() ? nullptr : colourMap.data()))
        return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, buffer.data(), 0,
                                   colourMap.empty() ? nullptr : colourMap.data()))
        return {};
    // The second call sets size to the bytes really written.
    out.resize(size);
    return out;
}

}  // namespace testhost
