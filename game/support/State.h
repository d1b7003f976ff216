#pragma once
// Writing a screen's fields for the headless player's `state` line: node references as the
// node's name (or null), points and sizes as [x, y], arrays as JSON arrays.

#include <array>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Json.h"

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

// One field per element as well, named with its 1-based index: "germ1" .. "germ4".
template <class T, size_t N>
void numbered(engine::Json& fields, const std::string& name, const std::array<T*, N>& nodes) {
    for (size_t i = 0; i < N; ++i)
        fields.set(name + std::to_string(i + 1), ref(nodes[i]));
}

}  // namespace game::state
