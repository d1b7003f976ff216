/*
 * Works out the inverse of an affine transform and the upright box around a transformed rectangle.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

Affine Affine::inverse() const {
    // Computed in double: deep chains of scaled nodes otherwise lose the last bits.
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (det == 0) return identity();  // a collapsed node maps everything to one point
    const double inv = 1.0 / det;
    Affine r;
    r.a = static_cast<float>(d * inv);
    r.b = static_cast<float>(-b * inv);
    r.c = static_cast<float>(-c * inv);
    r.d = static_cast<float>(a * inv);
    // The inverse offset is the old one sent back through the inverted matrix: scale 2 with tx =
    // 10 gives scale 0.5 with tx = -5.
    r.tx = static_cast<float>((static_cast<double>(c) * ty - static_cast<double>(d) * tx) * inv);
    r.ty = static_cast<float>((static_cast<double>(b) * tx - static_cast<double>(a) * ty) * inv);
    return r;
}

// All four corners are needed, since a rotation can make any of them the extreme. A 2x1 rectangle
// at the origin, turned 90 degrees counterclockwise, gives x from -1 to 0 and y from 0 to 2.
Rect Affine::applyToRect(const Rect& r) const {
    const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                       apply({r.maxX(), r.maxY()}), apply({r.minX(), r.maxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
