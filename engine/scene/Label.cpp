#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/services/Context.h"
#include "engine/services/TextureCache.h"

namespace engine {
namespace {

// Without a rasteriser (unit tests) a label still needs a size for layout: the box, or a rough
// line of average glyphs.
Size estimateSize(const std::string& text, const TextStyle& style) {
    if (style.boxWidth > 0 && style.boxHeight > 0) return {style.boxWidth, style.boxHeight};
    size_t chars = 0, longest = 0, lines = 1;
    for (unsigned char ch : text) {
        if (ch == '\n') {
            longest = std::max(longest, chars);
            chars = 0;
            ++lines;
        } else if ((ch & 0xC0) != 0x80) {  // count code points, not UTF-8 bytes
            ++chars;
        }
    }
    longest = std::max(longest, chars);
    const float w = style.boxWidth > 0 ? style.boxWidth
                                       : std::ceil(static_cast<float>(longest) * style.size * 0.6f);
    const float h = std::ceil(static_cast<float>(lines) * style.size * 1.2f);
    return {w, style.boxHeight > 0 ? style.boxHeight : h};
}

}  // namespace

bool Label::init(Context& context, const std::string& text, const TextStyle& style) {
    setAnchor({0.5f, 0.5f});
    setContext(context);
    text_ = text;
    style_ = style;
    if (style_.size <= 0) {
        log("label: font size %g; using 12", static_cast<double>(style_.size));
        style_.size = 12;
    }
    rerender();
    return true;
}

void Label::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rerender();
}

void Label::rerender() {
    Context* c = context();
    TextureCache* textures = c ? c->textures() : nullptr;
    // Text becomes pixels only with a rasteriser and a texture cache to hold them.
    TextRasterizer* raster = textures ? c->text() : nullptr;
    std::optional<Image> image;
    if (raster) image = raster->render(text_, style_);
    if (!image || image->empty()) {
        if (raster && !text_.empty()) log("label: text could not be rendered");
        setTextureAndSize(nullptr);
        setContentSize(estimateSize(text_, style_));
        return;
    }
    // Re-rendering keeps the texture object, so the renderer sees a new generation.
    if (texture() && texture().use_count() == 1 && texture()->replacePixels(*image)) {
        setTextureAndSize(texture());
    } else {
        setTextureAndSize(textures->makeTexture("label:" + text_, std::move(*image)));
    }
}

void Label::dump(Json& out) const {
    Sprite::dump(out);
    out["image"] = nullptr;  // a label's texture is its text, not a picture file
    out["text"] = text_;
}

}  // namespace engine
