#pragma once
// The game's own packaged pictures decoded with stb_image: the same RGBA as libspng gives for
// them (8-bit samples as they are in the file, no gamma, transparency chunks as alpha; 16-bit
// samples cut to their high byte), checked picture by picture against it in the tests. Not for
// downloads: stb_image is not made for hostile input.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/services/Image.h"

namespace engine {

// The same checks as every decoder first (at most kMaxImageBytes, a PNG, sides 1 to
// kMaxImageSide); nullopt with one log line naming `what` when they or the decoding fail.
std::optional<Image> decodePackagedPng(std::span<const uint8_t> bytes, const std::string& what);

}  // namespace engine
