#pragma once
// A label whose text must fit its box on every window: readable, shrunk to fit, never cut through
// a line.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/services/Text.h"

namespace engine {
class Label;
}

namespace game {

// Text smaller than this many window pixels is not read by a child.
inline constexpr float kReadablePx = 12;

// A label of `text` in a box of `box` (the parent's units), left and top aligned unless asked
// otherwise, for a parent drawn at `worldScale`. The font is `size` where the text fits; else it
// shrinks until the wrapped text fits the box, but not below kReadablePx on the screen (a `size`
// under that grows to it); what still does not fit at that size ends after the last whole line
// that does, with "...". Null when the label cannot be made.
engine::Label* fittedLabel(const std::string& text, const std::string& font, float size,
                           engine::Size box, float worldScale,
                           engine::TextAlign align = engine::TextAlign::Left,
                           engine::TextVAlign valign = engine::TextVAlign::Top);

}  // namespace game
