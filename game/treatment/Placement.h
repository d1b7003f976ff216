#pragma once
// Placing children by fractions of their parent's content size, as the room's layout and every
// task give their points.

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/support/Nodes.h"

namespace game {

// The point (fx w, fy h) of the parent's content size, in the parent's space.
inline engine::Vec2 fractionOf(const engine::Node* parent, float fx, float fy) {
    const engine::Size s = parent->contentSize();
    return {fx * s.width, fy * s.height};
}

// A new sprite of the picture, child of the parent at the point of its space.
inline engine::Sprite* addSprite(engine::Node* parent, const std::string& file, engine::Vec2 at) {
    engine::Sprite* sprite = newSprite(file);
    sprite->setPosition(at);
    parent->addChild(sprite);
    return sprite;
}

}  // namespace game
