#pragma once
// Floats turned into pixel numbers. Converting a float outside int's range (or NaN) is
// undefined, and the vertices of a frame come from files and arithmetic we do not control: a
// particle 1e30 points wide, a position that overflowed to infinity.

#include <cmath>

namespace engine {

// `v` held inside [lo, hi], then converted; NaN gives `lo`.
inline int clampToInt(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    // hi as a float may round up past hi (INT_MAX does): anything at or over it is hi.
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}

// Pixel numbers no framebuffer comes near, small enough that a difference of two (a width) and
// the product of two widths (an area, in 64 bits) cannot overflow.
inline constexpr int kPixelLimit = 1 << 29;

inline int floorToPixel(float v) {
    return clampToInt(std::floor(v), -kPixelLimit, kPixelLimit);
}
inline int ceilToPixel(float v) {
    return clampToInt(std::ceil(v), -kPixelLimit, kPixelLimit);
}

}  // namespace engine
