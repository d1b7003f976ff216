/*
 * Turns drawn quads into whole-pixel rectangles and gathers those into a small region of damage.
 * quadPixels gives the box of one quad, and DamageRegion::add merges such boxes into its list.
 * Each add ends with the list disjoint and within kMaxRects; area and covers rely on that
 * disjointness, since they simply sum over the rectangles.
 */
#include "engine/base/Damage.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                      std::min(a.y1, b.y1)};
    return r.empty() ? PixelRect{} : r;
}

PixelRect quadPixels(const Vertex* q, float sx, float sy, int w, int h) {
    // A negative size would give std::clamp an upper bound below its lower one, which is
    // undefined.
    w = std::max(w, 0);
    h = std::max(h, 0);
    float minX = q[0].x * sx, maxX = minX, minY = q[0].y * sy, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q[i].x * sx);
        maxX = std::max(maxX, q[i].x * sx);
        minY = std::min(minY, q[i].y * sy);
        maxY = std::max(maxY, q[i].y * sy);
    }
    // Each corner is tested itself because std::min and std::max drop a NaN that comes second, so
    // the box could look finite.
    bool finite = true;
    for (int i = 0; i < 4; ++i)
        finite = finite && std::isfinite(q[i].x * sx) && std::isfinite(q[i].y * sy);
    if (!finite) return PixelRect{0, 0, w, h};
    // Clamped as floats first: a quad far outside would not fit an int.
    const auto edge = [](float v, int limit) {
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit)));
    };
    const PixelRect r{edge(std::floor(minX), w), edge(std::floor(minY), h),
                      edge(std::ceil(maxX), w), edge(std::ceil(maxY), h)};
    // A quad wholly outside clamps to a zero-width or zero-height strip, returned as the default
    // rectangle.
    return r.empty() ? PixelRect{} : r;
}

DamageRegion DamageRegion::whole(int width, int height) {
    DamageRegion region;
    region.add(PixelRect{0, 0, width, height});
    return region;
}

void DamageRegion::add(const PixelRect& rect) {
    if (rect.empty()) return;
    for (const PixelRect& r : rects_) {
        if (r.contains(rect)) return;
    }
    rects_.push_back(rect);
    // Joins come before the limit is checked, as they may already shorten the list.
    absorbOverlaps(rects_.size() - 1);
    while (rects_.size() > kMaxRects) {
        // The rectangles are disjoint, so the pixels a join adds are its area less both.
        size_t bestI = 0, bestJ = 1;
        int64_t bestWaste = INT64_MAX;
        for (size_t i = 0; i < rects_.size(); ++i) {
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                // Two 10x10 squares side by side with a gap of 10 join into 30x10: 300 - 100 - 100
                // = 100.
                const int64_t waste =
                    unite(rects_[i], rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        rects_[bestI] = unite(rects_[bestI], rects_[bestJ]);
        // bestJ is greater than bestI, so the erase leaves bestI pointing at the joined box.
        rects_.erase(rects_.begin() + static_cast<ptrdiff_t>(bestJ));
        absorbOverlaps(bestI);
    }
}

void DamageRegion::add(const DamageRegion& other) {
    for (const PixelRect& r : other.rects_)
        add(r);
}

void DamageRegion::absorbOverlaps(size_t i) {
    // A grown box can reach rectangles already passed over, so each join restarts the scan.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t j = 0; j < rects_.size(); ++j) {
            if (j == i || !rects_[i].intersects(rects_[j])) continue;
            rects_[i] = unite(rects_[i], rects_[j]);
            rects_.erase(rects_.begin() + static_cast<ptrdiff_t>(j));
            // Erasing an earlier entry moves the growing box down one place.
            if (j < i) --i;
            joined = true;
            break;
        }
    }
}

int64_t DamageRegion::area() const {
    int64_t total = 0;
    for (const PixelRect& r : rects_)
        total += r.area();
    return total;
}

bool DamageRegion::covers(const PixelRect& rect) const {
    if (rect.empty()) return true;
    // Disjoint rectangles: their shares of `rect` add up to all of it only if nothing is left.
    int64_t inside = 0;
    for (const PixelRect& r : rects_)
        inside += intersect(r, rect).area();
    return inside == rect.area();
}

}  // namespace engine
