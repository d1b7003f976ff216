#pragma once
// Whole-pixel rectangles of a framebuffer and the damage of a frame: the few rectangles that
// must be drawn again to turn the frame a surface holds into the next one. The scene layer finds
// them (DamageTracker), the renderer redraws only them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/DrawList.h"

namespace engine {

// Pixels [x0, x1) x [y0, y1) of the framebuffer, origin bottom-left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelRect& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    bool contains(const PixelRect& o) const {
        return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1);
    }
    bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle holding both (the other when one is empty).
PixelRect unite(const PixelRect& a, const PixelRect& b);
// What both share; empty when they do not meet.
PixelRect intersect(const PixelRect& a, const PixelRect& b);

// Every pixel a quad can touch, inside a w x h framebuffer whose pixels are sx x sy per point:
// its corners' box widened to whole pixels (a pixel is drawn when its centre is inside, so the
// widening leaves half a pixel to spare). A quad with a corner that is not a finite number may
// touch anything: the whole framebuffer.
PixelRect quadPixels(const Vertex* quad, float sx, float sy, int w, int h);

// A few disjoint rectangles covering every pixel added, no more than kMaxRects: rectangles that
// overlap join into their bounding box, and past the limit the two whose joining adds the
// fewest pixels join. Each rectangle costs the renderer a pass over the draw list, so a few
// slightly larger ones are cheaper than many exact ones.
class DamageRegion {
  public:
    static constexpr size_t kMaxRects = 8;

    static DamageRegion whole(int width, int height);

    void add(const PixelRect& rect);
    void add(const DamageRegion& other);
    void clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    int64_t area() const;
    // Whether every pixel of `rect` is inside the region.
    bool covers(const PixelRect& rect) const;

  private:
    // Joins rects_[i] with every rectangle it overlaps, again while the join overlaps more.
    void absorbOverlaps(size_t i);
    std::vector<PixelRect> rects_;
};

}  // namespace engine
