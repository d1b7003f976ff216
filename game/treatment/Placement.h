#pragma once
// Placing children by fractions of their parent's content size, as the room's layout and every
// task give their points.

#include "engine/scene/Node.h"

namespace game {

// The point (fx w, fy h) of the parent's content size, in the parent's space.
inline engine::Vec2 of(const engine::Node* parent, float fx, float fy) {
    const engine::Size s = parent->contentSize();
    return {fx * s.width, fy * s.height};
}

// Tools are raised above a zoom screen while it is open.
inline constexpr int kAboveZoomZ = 100;

}  // namespace game
