/*
 * Draws part of a sprite's picture as one quad. The sprite is held but not added as a child: it
 * lends its texture, texture rectangle, colour and opacity, read afresh at each draw, while size
 * and placement come from this node. Percentage, midpoint and change rate become one 0..1 span per
 * axis, and that span cuts both the corners and the texture coordinates, so the picture is cropped
 * rather than squeezed.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/services/TextureCache.h"

namespace engine {

bool ProgressTimer::init(Sprite* sprite) {
    if (!sprite) {
        log("progress timer: null sprite");
        return false;
    }
    setAnchor({0.5f, 0.5f});
    sprite_ = sprite;
    // Taken once: draw uses this node's size, so resizing the sprite later does not resize the
    // bar.
    setContentSize(sprite->contentSize());
    return true;
}

void ProgressTimer::setPercentage(float p) {
    // NaN counts as empty.
    percentage_ = p > 0 ? std::min(p, 100.0f) : 0.0f;
}

void ProgressTimer::draw(DrawList& list, const Affine& m) {
    if (!sprite_ || !sprite_->texture()) return;
    const auto& tex = sprite_->texture();
    const Size s = contentSize();
    if (s.width <= 0 || s.height <= 0 || tex->width() <= 0 || tex->height() <= 0) return;
    const float alpha = percentage_ / 100.0f;
    if (alpha <= 0) return;
    // Along an axis with rate 1 the visible part is `alpha` of the sprite, placed so that it
    // grows from the midpoint; an axis with rate 0 stays whole.
    auto span = [&](float rate, float mid, float& lo, float& hi) {
        // At alpha 0.4 and rate 1, midpoint 0.5 gives 0.3..0.7, midpoint 0 gives 0..0.4 and
        // midpoint 1 gives 0.6..1. Rate 0.5 gives an extent of 0.2 + 0.5 = 0.7. The clamps keep
        // the span inside 0..1, so no texture outside the sprite's rectangle is sampled.
        const float r = std::clamp(rate, 0.0f, 1.0f);
        const float extent = r * alpha + (1 - r);
        const float m0 = std::clamp(mid, 0.0f, 1.0f);
        lo = m0 * (1 - extent);
        hi = lo + extent;
    };
    float x0, x1, y0, y1;
    span(changeRate_.x, midpoint_.x, x0, x1);
    span(changeRate_.y, midpoint_.y, y0, y1);

    const Rect tr = sprite_->textureRect();
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // Texture v runs down from the picture's top row; node y runs up.
    const float u0 = (tr.minX() + x0 * tr.size.width) / tw;
    const float u1 = (tr.minX() + x1 * tr.size.width) / tw;
    const float vBottom = (tr.minY() + (1 - y0) * tr.size.height) / th;
    const float vTop = (tr.minY() + (1 - y1) * tr.size.height) / th;
    const Color3 c = sprite_->color();
    // Both opacities count: 128 and 128 give 16384 / 255, cut to 64.
    const uint8_t a = static_cast<uint8_t>(sprite_->opacity() * opacity() / 255);
    const Vec2 p0 = m.apply({x0 * s.width, y0 * s.height}),
               p1 = m.apply({x1 * s.width, y0 * s.height}),
               p2 = m.apply({x1 * s.width, y1 * s.height}),
               p3 = m.apply({x0 * s.width, y1 * s.height});
    const Vertex q[4] = {{p0.x, p0.y, u0, vBottom, c.r, c.g, c.b, a},
                         {p1.x, p1.y, u1, vBottom, c.r, c.g, c.b, a},
                         {p2.x, p2.y, u1, vTop, c.r, c.g, c.b, a},
                         {p3.x, p3.y, u0, vTop, c.r, c.g, c.b, a}};
    list.addQuad(tex.get(), Blend::Alpha, q);
    // The quad carries a bare pointer, so the list is also given the owning handle.
    list.hold(tex);
}

void ProgressTimer::dump(Json& out) const {
    Node::dump(out);
    if (sprite_ && !sprite_->imageName().empty()) out["image"] = sprite_->imageName();
}

}  // namespace engine
