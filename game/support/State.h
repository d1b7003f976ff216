#pragma once
// Writing a screen's fields for the headless player's `state` line: node references as the
// node's name (or null), points and sizes as [x, y], arrays as JSON arrays.

#include <array>

#include "engine/scene/Geometry.h"
#include "engine/services/Json.h"

namespace engine {
class Node;
}

namespace game::state {

engine::Json ref(const engine::Node* node);
engine::Json point(engine::Vec2 p);
engine::Json size(engine::Size s);

template <class T, size_t N>
engine::Json list(const std::array<T, N>& values) {
    engine::Json out = engine::Json::array();
    for (const T& v : values)
        out.push(engine::Json(v));
    return out;
}

template <class T, size_t N>
engine::Json refs(const std::array<T*, N>& nodes) {
    engine::Json out = engine::Json::array();
    for (const T* n : nodes)
        out.push(ref(n));
    return out;
}

}  // namespace game::state
