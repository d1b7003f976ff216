#pragma once
// What later quads hide. A pixel whose sample of a later quad is opaque (alpha 255, blended by
// alpha or not at all) ends up as that quad's colour whatever was there before (src * 1 +
// dst * 0), so earlier quads need not be drawn there: they are drawn in scissored pieces around
// it, the same triangles, so the pixels they do cover come out the same.

#include <cstdint>
#include <vector>

#include "engine/base/Damage.h"
#include "engine/base/DrawList.h"

namespace engine {

class Texture;

// The pixels a quad may touch: its bounds, widened to whole pixels, inside a w x h framebuffer
// (points scaled by sx, sy to pixels).
PixelRect boundsInPixels(const Vertex* quad, float sx, float sy, int w, int h);

// The pixels where the quad's samples are certainly opaque: the quad axis-aligned with its
// picture upright, every corner at alpha 255, and its picture's opaque area (all of a solid
// colour's) mapped through its texture coordinates. Shrunk by half a texel and a quarter pixel
// for the rounding of filtering and rasterisation. Empty when nothing is certain.
PixelRect opaqueInPixels(const Vertex* quad, const Texture* texture, float sx, float sy);

// The part of `bounds` the quad may change: for an upright axis-aligned quad, its picture's
// ink box mapped through its texture coordinates and widened by a texel and a quarter pixel
// (outside it every sample is wholly transparent: src * 0 + dst * 1 is dst); else `bounds`.
PixelRect inkInPixels(const Vertex* quad, const Texture* texture, float sx, float sy,
                      const PixelRect& bounds);

// Appends `rect` less `hole` (up to four pieces) to `out`.
void subtractRect(const PixelRect& rect, const PixelRect& hole, std::vector<PixelRect>& out);

}  // namespace engine
