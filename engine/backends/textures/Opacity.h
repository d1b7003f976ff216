#pragma once
// What a picture's alpha tells the renderer: whether every texel is opaque, the largest opaque
// rectangle (what a quad of it hides) and the box of texels with any ink (outside it a quad
// changes no pixel). Learnt once, when the pixels are first decoded.

#include "engine/services/Image.h"
#include "engine/services/Texture.h"

namespace engine {

struct Opacity {
    bool opaque = false;
    TexelArea opaqueArea;
    TexelArea inkArea;
};

bool everyAlphaOpaque(const Image& image);
TexelArea largestOpaqueArea(const Image& image);
TexelArea inkBox(const Image& image);

// The opacity of `image` as pixels of a texture of `width` x `height`. Texture coordinates are
// fractions of the texture's size, so pixels of another size say nothing of its areas: none
// hides anything, and the whole picture may leave marks.
Opacity opacityOf(const Image& image, int width, int height);

}  // namespace engine
