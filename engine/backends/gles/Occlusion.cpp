#include "engine/backends/gles/Occlusion.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/gles/PixelClamp.h"
#include "engine/services/TextureCache.h"

namespace engine {

namespace {

struct Box {
    float minX, minY, maxX, maxY;
};

Box boxOf(const Vertex* q) {
    Box b{q[0].x, q[0].y, q[0].x, q[0].y};
    for (int i = 1; i < 4; ++i) {
        b.minX = std::min(b.minX, q[i].x);
        b.maxX = std::max(b.maxX, q[i].x);
        b.minY = std::min(b.minY, q[i].y);
        b.maxY = std::max(b.maxY, q[i].y);
    }
    return b;
}

// Where along one side a texture coordinate range [a, b] lies, the side running from p0 (at
// coordinate t0) to p1 (at t1); false when the side does not vary.
bool mapRange(float p0, float p1, float t0, float t1, float a, float b, float& lo, float& hi) {
    if (t1 == t0) return false;
    const float scale = (p1 - p0) / (t1 - t0);
    const float pa = p0 + (a - t0) * scale, pb = p0 + (b - t0) * scale;
    lo = std::max(std::min(pa, pb), std::min(p0, p1));
    hi = std::min(std::max(pa, pb), std::max(p0, p1));
    return lo < hi;
}

// Corners bottom-left, bottom-right, top-right, top-left: upright and axis-aligned, u along x
// and v along y (a flipped picture keeps that; a turned one does not).
bool upright(const Vertex* q) {
    return q[0].y == q[1].y && q[2].y == q[3].y && q[1].x == q[2].x && q[0].x == q[3].x &&
           q[0].u == q[3].u && q[1].u == q[2].u && q[0].v == q[1].v && q[2].v == q[3].v;
}

// Whether every corner lies within kReach pixels of the origin. Beyond it the float
// arithmetic of the GPU's clipping and interpolation is coarser than the quarter pixel our
// rectangles allow for, so nothing there is certain: such a quad (a particle 1e30 wide, an
// infinite or NaN corner) hides nothing and is drawn whole.
constexpr float kReach = 32768;
bool withinReach(const Vertex* q, float sx, float sy) {
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(q[i].x * sx) <= kReach) || !(std::fabs(q[i].y * sy) <= kReach))
            return false;
    }
    return true;
}

}  // namespace

PixelRect boundsInPixels(const Vertex* quad, float sx, float sy, int w, int h) {
    const Box b = boxOf(quad);
    PixelRect r;
    r.x0 = clampToInt(std::floor(b.minX * sx), 0, w);
    r.y0 = clampToInt(std::floor(b.minY * sy), 0, h);
    r.x1 = clampToInt(std::ceil(b.maxX * sx), 0, w);
    r.y1 = clampToInt(std::ceil(b.maxY * sy), 0, h);
    return r;
}

PixelRect inkInPixels(const Vertex* q, const Texture* texture, float sx, float sy,
                      const PixelRect& bounds) {
    if (!texture || !upright(q) || !withinReach(q, sx, sy)) return bounds;
    const TexelArea& a = texture->inkArea();
    const float w = static_cast<float>(texture->texelWidth()),
                h = static_cast<float>(texture->texelHeight());
    if (w <= 0 || h <= 0) return bounds;
    if (a.empty()) return {};
    if (a.x == 0 && a.y == 0 && a.width >= w && a.height >= h) return bounds;
    // Linear filtering reads the two texels about u * w - 0.5: one of them is inked only when
    // u * w lies in (x - 0.5, x + width + 0.5); a further half texel spares the rounding.
    const float u0 = (static_cast<float>(a.x) - 1) / w;
    const float u1 = (static_cast<float>(a.x + a.width) + 1) / w;
    const float v0 = (static_cast<float>(a.y) - 1) / h;
    const float v1 = (static_cast<float>(a.y + a.height) + 1) / h;
    float minX, maxX, minY, maxY;
    if (!mapRange(q[0].x, q[1].x, q[0].u, q[1].u, u0, u1, minX, maxX)) return bounds;
    if (!mapRange(q[0].y, q[3].y, q[0].v, q[3].v, v0, v1, minY, maxY)) return bounds;
    // Pixels whose centres lie within a quarter pixel of it, inside the bounds.
    PixelRect r;
    r.x0 = clampToInt(std::ceil(minX * sx - 0.75f), bounds.x0, bounds.x1);
    r.y0 = clampToInt(std::ceil(minY * sy - 0.75f), bounds.y0, bounds.y1);
    r.x1 = clampToInt(std::floor(maxX * sx - 0.25f) + 1, bounds.x0, bounds.x1);
    r.y1 = clampToInt(std::floor(maxY * sy - 0.25f) + 1, bounds.y0, bounds.y1);
    return r.empty() ? PixelRect{} : r;
}

PixelRect opaqueInPixels(const Vertex* q, const Texture* texture, float sx, float sy) {
    for (int i = 0; i < 4; ++i) {
        if (q[i].a != 255) return {};
    }
    if (!upright(q) || !withinReach(q, sx, sy)) return {};
    float minX, maxX, minY, maxY;
    if (!texture || texture->opaque()) {
        // Every sample of the picture is opaque, clamped at its edges too.
        const Box b = boxOf(q);
        minX = b.minX, maxX = b.maxX, minY = b.minY, maxY = b.maxY;
    } else {
        const TexelArea& a = texture->opaqueArea();
        const float w = static_cast<float>(texture->texelWidth()),
                    h = static_cast<float>(texture->texelHeight());
        if (a.width < 3 || a.height < 3 || w <= 0 || h <= 0) return {};
        // Linear filtering reads the two texels about u * w - 0.5: both are inside texels
        // x .. x + width - 1 when u * w lies in [x + 0.5, x + width - 0.5]; a further half texel
        // spares the filter's own rounding.
        const float u0 = (static_cast<float>(a.x) + 1) / w;
        const float u1 = (static_cast<float>(a.x + a.width) - 1) / w;
        const float v0 = (static_cast<float>(a.y) + 1) / h;
        const float v1 = (static_cast<float>(a.y + a.height) - 1) / h;
        if (!mapRange(q[0].x, q[1].x, q[0].u, q[1].u, u0, u1, minX, maxX)) return {};
        if (!mapRange(q[0].y, q[3].y, q[0].v, q[3].v, v0, v1, minY, maxY)) return {};
    }
    // Pixels whose centres lie a quarter pixel or more inside: rasterisation places edges to a
    // 256th of a pixel. Held within reach of any framebuffer (a hole past its edges hides the
    // same pixels).
    PixelRect r;
    r.x0 = ceilToPixel(minX * sx - 0.25f);
    r.y0 = ceilToPixel(minY * sy - 0.25f);
    r.x1 = floorToPixel(maxX * sx - 0.75f) + 1;
    r.y1 = floorToPixel(maxY * sy - 0.75f) + 1;
    return r.empty() ? PixelRect{} : r;
}

void subtractRect(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out) {
    if (r.empty()) return;
    if (!r.intersects(hole)) {
        out.push_back(r);
        return;
    }
    // Below and above the hole across the whole width, then left and right of it between.
    const int midY0 = std::max(r.y0, hole.y0), midY1 = std::min(r.y1, hole.y1);
    if (hole.y0 > r.y0) out.push_back({r.x0, r.y0, r.x1, midY0});
    if (hole.y1 < r.y1) out.push_back({r.x0, midY1, r.x1, r.y1});
    if (hole.x0 > r.x0) out.push_back({r.x0, midY0, hole.x0, midY1});
    if (hole.x1 < r.x1) out.push_back({hole.x1, midY0, r.x1, midY1});
}

}  // namespace engine
