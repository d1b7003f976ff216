#pragma once
// Decodes PNG pictures held in memory with libspng, a decoder made and fuzzed for untrusted input.
// The bytes are bounded (kMaxImageBytes) and so is what may be made of them: the size in the
// header is checked first, and the decoder's own image and chunk limits are set before it parses
// anything, so no input can make it allocate past them or read past the buffer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/services/Image.h"

namespace engine {

// What the decoder keeps of ancillary chunks (text, colour profiles, ...): a larger chunk is
// skipped; more than the cache in all, or text that inflates past it, refuses the picture. The
// image data is not held this way: it is inflated row by row into the picture.
inline constexpr size_t kMaxAncillaryChunkBytes = 1u * 1024u * 1024u;
inline constexpr size_t kMaxCachedChunkBytes = 4u * 1024u * 1024u;

// Straight RGBA, 8 bits a channel, exactly the file's samples (no gamma applied; transparency
// chunks turned into alpha; 16-bit samples cut to their high byte). nullopt with one log line
// naming `what` (a path, or the byte count of a download) when the bytes are no PNG, are over a
// limit or are damaged.
std::optional<Image> decodePng(std::span<const uint8_t> bytes, const std::string& what);

}  // namespace engine
