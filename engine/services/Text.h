#pragma once
// Text rasterising for labels.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "engine/base/Log.h"
#include "engine/services/Image.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
    std::string font;  // a font name: "Arial", "bold", a .ttf file; mapped to one of two faces
    float size = 24;
    float boxWidth = 0;  // 0 = one line, as wide as the text
    float boxHeight = 0;
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
};

// The two faces every label is drawn in, as font files: the host names them (they are files of
// its assets folder, hosts/shared/HostPaths.h). An empty regular face: labels have no text.
struct FontFaces {
    std::string regular;
    std::string bold;
};

// How every rasteriser reads a style, so that they all lay text out alike: the face a font name
// maps to ("bold" anywhere in it, in any case, takes the bold face), the largest font size
// drawn, and a box side as an image may have it.
inline constexpr int kMaxFontSize = 512;

inline bool wantsBoldFace(const std::string& fontName) {
    std::string lower(fontName);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("bold") != std::string::npos;
}

// A box side from the game in whole pixels: 0 when not positive, at most an image's side.
inline int textBoxSide(float side) {
    if (!(side > 0)) return 0;
    return static_cast<int>(std::min<float>(std::ceil(side), kMaxImageSide));
}

// The image a label is drawn into: the box's size where the style gives one, else the text's
// (at most an image's side), all transparent white so that filtering at the glyphs' edges does
// not darken them.
inline Image labelCanvas(int boxWidth, int boxHeight, int textWidth, int textHeight) {
    Image image;
    image.width = boxWidth > 0 ? boxWidth : std::min(textWidth, kMaxImageSide);
    image.height = boxHeight > 0 ? boxHeight : std::min(textHeight, kMaxImageSide);
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
        image.rgba[i + 3] = 0;
    }
    return image;
}

// Says once per face that a text asked for a character the face has no glyph for, which the
// face's missing-glyph box then stands in for. Every word of the game's own is in the faces; a
// promoted app's name from the feed may be in any script, and is drawn again with each pop-up.
class MissingGlyphs {
  public:
    void found(const std::string& face, char32_t c) {
        if (!told_.insert(face).second) return;
        log("text: %s has no glyph for U+%04X; its missing-glyph box stands in (said once a face)",
            face.c_str(), static_cast<unsigned>(c));
    }

  private:
    std::set<std::string> told_;
};

class TextRasterizer {
  public:
    virtual ~TextRasterizer() = default;
    // White text on transparent pixels, wrapped into the box when it has a width; the image is
    // the box size when one is given. nullopt when no font can be loaded.
    virtual std::optional<Image> render(const std::string& text, const TextStyle& style) = 0;
};

}  // namespace engine
