#pragma once
// Where the trays' buttons stand, in design points (Utils::designPoint): the Basic and Advance
// buttons, one in front and one behind, and the one column of tool buttons that both trays
// share, slot 1 at the top.

#include "engine/base/Geometry.h"
#include "game/support/Utils.h"

namespace game {

inline constexpr engine::Vec2 kFrontButton{92.16f, 921.6f};
inline constexpr engine::Vec2 kBackButton{230.4f, 942.08f};
inline constexpr float kToolColumnX = 92.16f;
inline constexpr float kToolSlotY[5] = {778.24f, 645.12f, 512.0f, 378.88f, 245.76f};

// The tab behind is drawn at this share of its full scale.
inline constexpr float kBackTabScale = 0.75f;

// A tab's point on this window: its design point or, where the tabs grew by `grown` so that the
// one behind is a finger's size (small phones), the design's pair scaled by as much about the
// window's left edge at the front tab's height. The grown pair then keeps the design's overlap
// and stays on the screen instead of spilling past the left edge.
inline engine::Vec2 tabPoint(engine::Vec2 design, float grown) {
    const engine::Vec2 at = Utils::designPoint(design.x, design.y);
    if (grown == 1.0f) return at;
    const float frontY = Utils::getHeight(kFrontButton.y);
    return {grown * at.x, frontY + grown * (at.y - frontY)};
}

}  // namespace game
