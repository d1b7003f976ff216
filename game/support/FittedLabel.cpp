#include "game/support/FittedLabel.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/ServiceAccess.h"

namespace game {

namespace {

// The height the text takes wrapped to the width at that font size (a label with no box height
// is as tall as its lines; it is never added, so it goes with the frame).
float wrappedHeight(const std::string& text, const std::string& font, float size, float width) {
    engine::Label* probe = engine::Label::create(*engine::currentContext(), text, font, size,
                                                 {width, 0}, engine::TextAlign::Left);
    return probe ? probe->contentSize().height : 0;
}

// The text cut after its last whole word that lets it, with "...", fit the box.
std::string cutToFit(const std::string& text, const std::string& font, float size,
                     engine::Size box) {
    std::string kept = text;
    while (!kept.empty()) {
        const size_t space = kept.find_last_of(" \n");
        kept = space == std::string::npos ? std::string() : kept.substr(0, space);
        while (!kept.empty() && (kept.back() == ' ' || kept.back() == ',' || kept.back() == '.'))
            kept.pop_back();
        if (wrappedHeight(kept + "...", font, size, box.width) <= box.height) return kept + "...";
    }
    return kept;
}

}  // namespace

engine::Label* fittedLabel(const std::string& text, const std::string& font, float size,
                           engine::Size box, float worldScale, engine::TextAlign align,
                           engine::TextVAlign valign) {
    const float readable = worldScale > 0 ? kReadablePx / worldScale : size;
    std::string shown = text;
    if (size < readable) size = readable;
    if (!text.empty() && box.width > 0 && box.height > 0 &&
        wrappedHeight(text, font, size, box.width) > box.height) {
        // Shrink in small steps while above the readable size.
        float tried = size;
        bool fits = false;
        while (tried > readable) {
            tried = std::max(readable, tried * 0.95f);
            if (wrappedHeight(text, font, tried, box.width) <= box.height) {
                fits = true;
                break;
            }
        }
        size = tried;
        if (!fits) shown = cutToFit(text, font, size, box);
    }
    return engine::Label::create(*engine::currentContext(), shown, font, size, box, align, valign);
}

}  // namespace game
