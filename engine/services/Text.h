#pragma once
// Text rasterising for labels.

#include <optional>
#include <string>

#include "engine/services/Image.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
    std::string font;  // a font name: "Arial", "bold", a .ttf file; mapped to DejaVu fonts
    float size = 24;
    float boxWidth = 0;  // 0 = one line, as wide as the text
    float boxHeight = 0;
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
};

class TextRasterizer {
  public:
    virtual ~TextRasterizer() = default;
    // White text on transparent pixels, wrapped into the box when it has a width; the image is
    // the box size when one is given. nullopt when no font can be loaded.
    virtual std::optional<Image> render(const std::string& text, const TextStyle& style) = 0;
};

}  // namespace engine
