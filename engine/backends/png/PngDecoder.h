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

// The same picture made to fit within maxWidth x maxHeight (fittedSize), each pixel the average
// of the picture's pixels it covers. A picture that is not interlaced is reduced row by row as it
// is inflated, so its full pixels are never held; an interlaced one is decoded whole, reduced,
// and its full pixels freed at once. Refused as decodePng refuses.
std::optional<Image> decodePngFitted(std::span<const uint8_t> bytes, const std::string& what,
                                     int maxWidth, int maxHeight);

// Pixels averaged down to `width` x `height` (at most the image's own size) by a box filter.
Image reducedImage(const Image& image, int width, int height);

}  // namespace engine
