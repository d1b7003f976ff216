#pragma once
// Labels drawn with stb_truetype in the two faces the host names ("bold" in the font's name: the
// bold face, else the regular one), laid out as the native SDL_ttf rasteriser lays them out: a font
// of `size` maps its em to that many pixels, lines are the font's ascender to descender high and
// the font's line height apart, wrapped at the last space (or, for a word too long, inside it),
// and the block is aligned in the box the same way. So a label takes the same size, within a
// pixel or two of width, wherever it is drawn (the tests measure both).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Text.h"

namespace engine {

class StbTextRasterizer final : public TextRasterizer {
  public:
    // The faces' files are read when first needed.
    explicit StbTextRasterizer(FontFaces faces);
    ~StbTextRasterizer() override;
    StbTextRasterizer(const StbTextRasterizer&) = delete;
    StbTextRasterizer& operator=(const StbTextRasterizer&) = delete;

    std::optional<Image> render(const std::string& text, const TextStyle& style) override;

    struct Font;

  private:
    Font* font(const std::string& file);

    FontFaces faces_;
    std::map<std::string, std::unique_ptr<Font>> fonts_;  // null for files that do not load
    MissingGlyphs missing_;
};

}  // namespace engine
