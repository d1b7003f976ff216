#pragma once
// Labels' text through SDL2_ttf in the two faces the host names: every font name maps to the
// regular face, or to the bold one for "bold" and any name containing "Bold".

#include <map>
#include <string>
#include <utility>

#include "engine/services/Text.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlTextRasterizer : public TextRasterizer {
  public:
    explicit SdlTextRasterizer(FontFaces faces);
    ~SdlTextRasterizer() override;
    SdlTextRasterizer(const SdlTextRasterizer&) = delete;
    SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

    std::optional<Image> render(const std::string& text, const TextStyle& style) override;

    // The font file a style's font name maps to (for tests and logs).
    std::string fontFileFor(const std::string& fontName) const;

  private:
    TTF_Font* font(const std::string& file, int size);

    FontFaces faces_;
    bool ready_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // null: could not be opened
    MissingGlyphs missing_;
};

}  // namespace engine
