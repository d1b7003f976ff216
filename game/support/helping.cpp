/*
 * Gives the screens their shared sound, animation, scaling, collision, random and picture-swap
 * operations, working through the engine's services. randomInt and randomArray draw from the same
 * random source through nextRandom, so an extra draw in one shifts what the other gets. Both
 * collision tests take their child rectangles from childRect.
 */
#include "game/support/helping.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Sprite.h"
#include "game/support/Keys.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"

namespace game {

uint32_t helping::nextRandom() {
    return engine::random().next();
}

void helping::playSounds(const std::string& file) {
    // The switch is read at each call, so a change counts from the next sound on.
    if (!engine::defaults().getBool(keys::kSound)) return;
    engine::audio().playEffect(file, false);
}

uint32_t helping::playDirect(const std::string& file, bool loop) {
    return engine::audio().playEffect(file, loop);
}

void helping::createJellyAnimationOnce(engine::Node* node) {
    // A second run started midway would take the squashed scale for the resting one and leave the
    // node distorted.
    if (!node || node->isRunningAnyAction()) return;
    const float sx = node->scaleX();
    const float sy = node->scaleY();
    // Built by a function because the sequence uses the step twice, each time as a new action.
    // From scale 1 it goes to 1.05 x 0.9, then 0.9 x 1.05, then back to 1.
    const auto wide = [&] {
        return engine::act::scaleTo(0.1, static_cast<float>(sx * 1.05),
                                    static_cast<float>(sy * 0.9));
    };
    const auto tall = [&] {
        return engine::act::scaleTo(0.1, static_cast<float>(sx * 0.9),
                                    static_cast<float>(sy * 1.05));
    };
    node->run(engine::act::sequence(wide(), tall(), engine::act::scaleTo(0.1, sx, sy), wide(),
                                    tall(), engine::act::scaleTo(0.1, sx, sy)));
}

float helping::getDeviceScale(engine::Sprite* sprite) {
    const engine::Size win = engine::windowSize();
    const float w = win.width;
    const float h = win.height;
    const auto either = [&](float v) { return w == v || h == v; };
    // Either side may match, so both orientations count, and the first match wins. These known
    // sizes return without touching the sprite.
    if (either(1024)) return 1.0f;
    if (either(1536)) return std::min(w / 768.0f, h / 1024.0f);
    if (either(960) || either(480) || either(1136)) {
        float w2 = w;
        float h2 = h;
        if (w == 1136) {
            w2 = 960;
        } else if (h == 1136) {
            h2 = 960;
        }
        // For 640 x 1136 the height counts as 960, giving max(0.833, 0.9375) = 0.9375.
        return std::max(w2 / 768.0f, h2 / 1024.0f);
    }
    if (!sprite) return 1.0f;
    const float bw = sprite->boundingBox().size.width;
    const float bh = sprite->boundingBox().size.height;
    if (!(bw > 0) || !(bh > 0)) {
        engine::log("getDeviceScale: sprite '%s' has an empty picture", sprite->name().c_str());
        return 1.0f;
    }
    // The axes are scaled separately, yet only the x scale is returned: a 720 x 1280 window sets
    // about 0.989 and 1.25 and returns 0.989.
    sprite->setScaleX(Utils::getWidth(bw) / bw);
    sprite->setScaleY(Utils::getHeight(bh) / bh);
    return sprite->scaleX();
}

engine::Rect helping::childRect(engine::Node* parent, engine::Node* child) {
    // Neither pointer is checked here; the two collision tests do that before calling.
    const engine::Vec2 corner = parent->toWorld(child->position());
    return engine::Rect(corner, child->boundingBox().size);
}

bool helping::childCollision(engine::Node* parent, engine::Node* child, engine::Node* other) {
    if (!parent || !child || !other) return false;
    return childRect(parent, child).intersects(other->boundingBox());
}

bool helping::childToChildCollision(engine::Node* parentA, engine::Node* childA,
                                    engine::Node* parentB, engine::Node* childB) {
    if (!parentA || !childA || !parentB || !childB) return false;
    return childRect(parentA, childA).intersects(childRect(parentB, childB));
}

int helping::randomInt(int a, int b) {
    if (b < a) {
        engine::log("randomInt: empty range %d..%d, returning %d", a, b, a);
        return a;
    }
    const uint32_t r = nextRandom();
    // Unsigned arithmetic keeps a wide range from overflowing int. For -2..3 the span is 6; r = 10
    // leaves offset 4, which gives 2. Both ends can come up.
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    const uint32_t offset = span == 0 ? r : r % span;  // span 0: the whole 32-bit range
    return static_cast<int>(static_cast<uint32_t>(a) + offset);
}

void helping::chnageImages(engine::Sprite* sprite, const std::string& file) {
    if (!sprite) return;
    sprite->setTexture(file);
}

void helping::changeMenuItemSpriteImage(engine::MenuItem* item, const std::string& file) {
    if (!item) return;
    // Each state gets a sprite of its own, since the item holds and places the two separately.
    item->setNormalImage(newSprite(file));
    item->setSelectedImage(newSprite(file));
}

}  // namespace game
