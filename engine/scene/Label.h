/*
 * Keeps a string and its style, and shows them as a sprite whose texture is made anew when the
 * text changes.
 */
#pragma once
// Text drawn through the text rasteriser service.

#include <memory>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/services/Text.h"

namespace engine {

class Label : public Sprite {
  public:
    static Label* create(const std::string& text, const std::string& font, float size) {
        return make<Label>(text, TextStyle{font, size});
    }
    static Label* create(const std::string& text, const std::string& font, float size, Size box,
                         TextAlign align, TextVAlign valign = TextVAlign::Top) {
        return make<Label>(text, TextStyle{font, size, box.width, box.height, align, valign});
    }
    // A font size of zero or less becomes 12, and the result is true either way.
    bool init(const std::string& text, const TextStyle& style);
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
