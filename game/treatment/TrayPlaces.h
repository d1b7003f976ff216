#pragma once
// Where the trays' buttons stand, in design points (Utils::designPoint): the Basic and Advance
// buttons, one in front and one behind, and the one column of tool buttons that both trays
// share, slot 1 at the top.

#include "engine/base/Geometry.h"

namespace game {

inline constexpr engine::Vec2 kFrontButton{92.16f, 921.6f};
inline constexpr engine::Vec2 kBackButton{230.4f, 942.08f};
inline constexpr float kToolColumnX = 92.16f;
inline constexpr float kToolSlotY[5] = {778.24f, 645.12f, 512.0f, 378.88f, 245.76f};

}  // namespace game
