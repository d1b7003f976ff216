#pragma once
// The window sizes families' phones and tablets have, and the boxes the layout tests compare.

#include <string>

#include "engine/scene/Node.h"

namespace gametest {

// From the 2:3 small phone through 9:16 and the 3:4 tablets to 9:19.5 and 9:20.
inline constexpr engine::Size kDeviceWindows[] = {
    {320, 480},   {640, 1136}, {768, 1024}, {720, 1280},  {1080, 1920},
    {1536, 2048}, {360, 800},  {390, 844},  {1080, 2400}, {1170, 2532}};

inline std::string windowName(engine::Size w) {
    return std::to_string(static_cast<int>(w.width)) + "x" +
           std::to_string(static_cast<int>(w.height));
}

// The node's picture as the window shows it: its content rectangle through every transform.
inline engine::Rect worldBox(const engine::Node* node) {
    return node->nodeToWorld().applyToRect({{0, 0}, node->contentSize()});
}

// Whole inside the window, a hundredth of a pixel of rounding aside.
inline bool insideWindow(const engine::Rect& r, engine::Size w) {
    return r.minX() >= -0.01f && r.minY() >= -0.01f && r.maxX() <= w.width + 0.01f &&
           r.maxY() <= w.height + 0.01f;
}

inline bool insideRect(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.minX() >= outer.minX() - 0.01f && inner.minY() >= outer.minY() - 0.01f &&
           inner.maxX() <= outer.maxX() + 0.01f && inner.maxY() <= outer.maxY() + 0.01f;
}

}  // namespace gametest
