/*
 * Turns node pointers, points and sizes into JSON values; a null node becomes a
 * default-constructed Json, not an empty name.
 */
#include "game/support/State.h"

#include "engine/scene/Node.h"

namespace game::state {

engine::Json ref(const engine::Node* node) {
    if (!node) return engine::Json();
    return engine::Json(node->name());
}

engine::Json point(engine::Vec2 p) {
    return engine::Json::array().push(p.x).push(p.y);
}

engine::Json size(engine::Size s) {
    return engine::Json::array().push(s.width).push(s.height);
}

}  // namespace game::state
