/*
 * Draws one texture, or a rectangle of it, as a single quad the size of the node's content. The
 * init() methods take picture, rectangle and size from the texture, while setTexture() swaps the
 * picture alone. A failed load leaves the sprite as it was, and draw() emits nothing without a
 * usable texture and size.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/services/Context.h"
#include "engine/services/TextureCache.h"

namespace engine {
namespace {

// Null means no context, no cache or a failed load; callers treat the three alike and add their
// own log line.
std::shared_ptr<Texture> loadTexture(Context* context, const std::string& file) {
    TextureCache* textures = context ? context->textures() : nullptr;
    if (!textures) {
        log("sprite '%s': no texture cache", file.c_str());
        return nullptr;
    }
    return textures->load(file);
}

}  // namespace

bool Sprite::init(Context& context, const std::string& file) {
    setAnchor({0.5f, 0.5f});
    setContext(context);
    auto tex = loadTexture(&context, file);
    if (!tex) {
        log("sprite: cannot load picture '%s'", file.c_str());
        return false;
    }
    imageName_ = file;
    setTextureAndSize(std::move(tex));
    return true;
}

bool Sprite::init(std::shared_ptr<Texture> texture) {
    setAnchor({0.5f, 0.5f});
    if (!texture) {
        log("sprite: null texture");
        return false;
    }
    imageName_ = texture->name();
    setTextureAndSize(std::move(texture));
    return true;
}

void Sprite::setTexture(const std::string& file) {
    auto tex = loadTexture(context(), file);
    if (!tex) {
        log("sprite: cannot load picture '%s'; picture unchanged", file.c_str());
        return;
    }
    // Name and picture change together, and only after the load worked, so dump() does not report
    // a picture that failed to load.
    imageName_ = file;
    texture_ = std::move(tex);
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    if (!texture) {
        log("sprite: null texture; picture unchanged");
        return;
    }
    // The name is read first, because the move below leaves the parameter empty.
    imageName_ = texture->name();
    texture_ = std::move(texture);
}

void Sprite::setTextureAndSize(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    // Null is accepted here, unlike in setTexture(): it clears the sprite to zero size.
    if (!texture_) {
        textureRect_ = Rect();
        setContentSize({});
        return;
    }
    textureRect_ =
        Rect(0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
    setContentSize(textureRect_.size);
}

// The content size follows the rectangle, so showing a different part of the picture also resizes
// the node.
void Sprite::setTextureRect(Rect r) {
    textureRect_ = r;
    setContentSize(r.size);
}

void Sprite::draw(DrawList& list, const Affine& m) {
    // Both sizes are divisors below, so an empty texture has to stop here.
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;
    const Size s = contentSize();
    if (s.width <= 0 || s.height <= 0) return;
    const float tw = static_cast<float>(texture_->width());
    const float th = static_cast<float>(texture_->height());
    // Pixels become fractions of the texture: x from 32 to 96 in a picture 128 wide gives u0 0.25
    // and u1 0.75. A flip swaps the two and leaves the corners in place.
    float u0 = textureRect_.minX() / tw, u1 = textureRect_.maxX() / tw;
    const float vTop = textureRect_.minY() / th, vBottom = textureRect_.maxY() / th;
    if (flipX_) std::swap(u0, u1);
    const Color3 c = color();
    const uint8_t a = opacity();
    const Vec2 p0 = m.apply({0, 0}), p1 = m.apply({s.width, 0}), p2 = m.apply({s.width, s.height}),
               p3 = m.apply({0, s.height});
    // Corners run bottom-left, bottom-right, top-right, top-left. Node y points up but the
    // rectangle counts from the picture's top, so the corners at y 0 take vBottom.
    const Vertex q[4] = {{p0.x, p0.y, u0, vBottom, c.r, c.g, c.b, a},
                         {p1.x, p1.y, u1, vBottom, c.r, c.g, c.b, a},
                         {p2.x, p2.y, u1, vTop, c.r, c.g, c.b, a},
                         {p3.x, p3.y, u0, vTop, c.r, c.g, c.b, a}};
    list.addQuad(texture_.get(), blend_, q);
    // The quad carries a bare pointer; handing over the shared one lets the list keep the texture
    // alive if the sprite changes its picture or goes away before the list is used.
    list.hold(texture_);
}

void Sprite::dump(Json& out) const {
    Node::dump(out);
    if (!imageName_.empty()) out["image"] = imageName_;
}

}  // namespace engine
