#pragma once
// A second PNG reader and writer for tests, independent of the game's: libpng's simplified API.
// Tests check the game's writer and decoder against it.

#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Image.h"

namespace testhost {

// 8-bit straight RGBA, rows top to bottom; nullopt when libpng cannot read the bytes.
std::optional<engine::Image> referenceDecodePng(const std::vector<uint8_t>& png);
std::optional<engine::Image> referenceLoadPng(const std::string& path);

// A PNG of `rgba` in one of libpng's 8-bit formats (PNG_FORMAT_GRAY takes the red channel,
// PNG_FORMAT_GA red and alpha; with PNG_FORMAT_FLAG_COLORMAP a palette of the picture's colours,
// at most 256). Empty when libpng cannot write it.
std::vector<uint8_t> referenceEncodePng(const engine::Image& rgba, png_uint_32 format);

}  // namespace testhost
