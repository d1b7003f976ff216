#pragma once
// What a frame draws differently from the last frame presented, found by comparing the two
// draw lists: no node keeps books of its own changes. A pixel's colour depends only on the
// quads whose boxes hold it, in their order (the clear colour under them), so the lists are
// aligned on the quads they share unchanged (the same picture and generation, blend, corners
// and colours) in the same order, and every other quad damages its box: the old one where it
// went from, the new one where it came to. A node that moved, turned, scaled, changed tint or
// picture, appeared or went, a particle, a label's new text, a quad drawn in another order
// over one that stayed: each leaves quads unmatched.
//
// Use: compare() each frame to draw; draw what repairFor() says for the buffer about to be
// drawn; commit() once it is presented. A frame that is not presented is not committed: the
// next one is compared with the last presented, however many frames ran between.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/base/Damage.h"
#include "engine/base/DrawList.h"
#include "engine/base/Geometry.h"

namespace engine {

class DamageTracker {
  public:
    // How many presented frames' damage is kept for buffers older than the last one.
    static constexpr size_t kHistory = 4;

    // The damage of `list` against the last committed frame, in the pixels of a pixelWidth x
    // pixelHeight surface showing `viewport` points. Everything when nothing was committed yet
    // or the surface, its view or the clear colour changed.
    const DamageRegion& compare(const DrawList& list, Size viewport, int pixelWidth,
                                int pixelHeight, Color4 clear);
    // The last compare()'s damage.
    const DamageRegion& damage() const { return damage_; }
    // Quads of the last compare() that were not matched, on either side.
    size_t changedQuads() const { return changed_; }

    // What to draw on a buffer that shows the frame presented `bufferAge` presents ago (1: the
    // last one, as a framebuffer that keeps its pixels) to make it the compared frame: its
    // damage and that of the frames presented since. Everything when the age is unknown (0)
    // or older than the history.
    DamageRegion repairFor(int bufferAge) const;

    // The compared frame was presented: the next one is compared with it.
    void commit();
    // The surface's pixels are lost (a new surface, a window uncovered): the next frame is
    // drawn whole.
    void reset();

  private:
    struct Quad {
        uint64_t texture = 0;  // the texture's id, 0 for a solid colour
        uint32_t generation = 0;
        Blend blend = Blend::Alpha;
    };
    struct Frame {
        std::vector<Quad> quads;
        std::vector<Vertex> vertices;  // four a quad
        Size viewport;
        int width = 0;
        int height = 0;
        Color4 clear;
        bool valid = false;
    };
    static void capture(const DrawList& list, Frame& frame);
    static bool same(const Frame& a, size_t i, const Frame& b, size_t j);
    static uint64_t hash(const Frame& f, size_t i);
    // Aligns old_ [from, oldEnd) with next_ [from, newEnd) and damages what is left unmatched.
    void alignMiddle(size_t from, size_t oldEnd, size_t newEnd);
    void damageQuad(const Frame& f, size_t i);

    Frame last_;
    Frame next_;
    DamageRegion damage_;
    size_t changed_ = 0;
    std::deque<DamageRegion> history_;  // the most recent first
    // Reused by the alignment every frame.
    std::vector<std::pair<uint64_t, uint32_t>> byHash_;
    std::vector<uint8_t> taken_;
    std::vector<uint32_t> matchOld_;  // per new quad of the middle: the old one, or kNone
    std::vector<uint32_t> tails_;
    std::vector<uint32_t> before_;
    std::vector<uint8_t> kept_;
};

}  // namespace engine
