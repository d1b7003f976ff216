#pragma once
// Text drawn through the text rasteriser service.

#include <memory>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/services/Text.h"

namespace engine {

// Drawn by the context's text rasteriser into its texture cache; without them (unit tests) a
// label has an estimated size and no pixels.
class Label : public Sprite {
  public:
    static Label* create(Context& context, const std::string& text, const std::string& font,
                         float size) {
        return make<Label>(context, text, TextStyle{font, size});
    }
    static Label* create(Context& context, const std::string& text, const std::string& font,
                         float size, Size box, TextAlign align,
                         TextVAlign valign = TextVAlign::Top) {
        return make<Label>(context, text,
                           TextStyle{font, size, box.width, box.height, align, valign});
    }
    bool init(Context& context, const std::string& text, const TextStyle& style);
    const char* typeName() const override { return "Label"; }

    const std::string& text() const { return text_; }
    // Setting the same text again does nothing.
    void setText(const std::string& text);
    const TextStyle& style() const { return style_; }
    void dump(Json& out) const override;

  private:
    // With no pixels to show, the texture is dropped and the content size is estimated.
    void rerender();
    std::string text_;
    TextStyle style_;
};

}  // namespace engine
