/*
 * Finds which pixels differ between a new draw list and the last committed frame. compare() copies
 * the list into next_, skips the equal quads at both ends and has alignMiddle() match the rest;
 * the box of each quad left unmatched goes into damage_. repairFor() adds the damage of earlier
 * frames for older buffers. It belongs between compare() and commit(), because commit() swaps
 * next_ with last_ and moves damage_ into the history.
 */
#include "engine/scene/DamageTracker.h"

#include <algorithm>
#include <cstring>

#include "engine/services/Texture.h"

namespace engine {

namespace {

// Means no match in matchOld_ and the end of a chain in before_.
constexpr uint32_t kNone = UINT32_MAX;
// Quads of one hash looked at for a match before the new one counts as changed: identical
// quads are rare, and a long run of them must not make the alignment quadratic.
constexpr size_t kMaxProbes = 64;

// Depends on the order of the values mixed in. A collision costs a probe and nothing more, since
// same() has the last word.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

}  // namespace

void DamageTracker::capture(const DrawList& list, Frame& frame) {
    frame.quads.clear();
    frame.vertices.clear();
    const auto& vertices = list.vertices();
    const size_t total = vertices.size() / 4;
    // What the renderer draws: the quads of the batches, in the batches' order.
    for (const DrawBatch& batch : list.batches()) {
        if (batch.quadCount == 0 || batch.firstQuad >= total) continue;
        // A batch that runs past the vertices is cut: with 10 quads in the list, a batch of 5 from
        // quad 8 gives 2.
        const size_t quads = std::min<size_t>(batch.quadCount, total - batch.firstQuad);
        const Quad quad{batch.texture ? batch.texture->id() : 0,
                        batch.texture ? batch.texture->generation() : 0, batch.blend};
        frame.quads.insert(frame.quads.end(), quads, quad);
        const auto first = vertices.begin() + static_cast<ptrdiff_t>(batch.firstQuad * 4);
        frame.vertices.insert(frame.vertices.end(), first,
                              first + static_cast<ptrdiff_t>(quads * 4));
    }
}

// Corners and colours are compared as bytes, so 0.0 and -0.0 count as different, which costs a
// redraw but does not miss a change.
bool DamageTracker::same(const Frame& a, size_t i, const Frame& b, size_t j) {
    const Quad& p = a.quads[i];
    const Quad& q = b.quads[j];
    return p.texture == q.texture && p.generation == q.generation && p.blend == q.blend &&
           std::memcmp(&a.vertices[i * 4], &b.vertices[j * 4], sizeof(Vertex) * 4) == 0;
}

// Hashes nothing that same() does not compare. A field added here alone would give equal quads
// different hashes and hide their match.
uint64_t DamageTracker::hash(const Frame& f, size_t i) {
    const Quad& q = f.quads[i];
    uint64_t h =
        mix(q.texture, (static_cast<uint64_t>(q.generation) << 8) | static_cast<uint64_t>(q.blend));
    uint32_t words[sizeof(Vertex) * 4 / sizeof(uint32_t)];
    std::memcpy(words, &f.vertices[i * 4], sizeof words);
    for (const uint32_t w : words)
        h = mix(h, w);
    return h;
}

// Divides by the viewport, so it may run only after compare() has ruled out an empty one. A
// surface 960 pixels wide showing 480 points scales by 2.
void DamageTracker::damageQuad(const Frame& f, size_t i) {
    const float sx = static_cast<float>(f.width) / f.viewport.width;
    const float sy = static_cast<float>(f.height) / f.viewport.height;
    damage_.add(quadPixels(&f.vertices[i * 4], sx, sy, f.width, f.height));
    ++changed_;
}

const DamageRegion& DamageTracker::compare(const DrawList& list, Size viewport, int pixelWidth,
                                           int pixelHeight, Color4 clear) {
    capture(list, next_);
    next_.viewport = viewport;
    next_.width = std::max(pixelWidth, 0);
    next_.height = std::max(pixelHeight, 0);
    next_.clear = clear;
    next_.valid = true;
    damage_.clear();
    changed_ = 0;

    const bool drawable = viewport.width > 0 && viewport.height > 0;
    // Without a comparable last frame everything is damaged. This also returns before damageQuad()
    // could divide by an empty viewport.
    if (!last_.valid || !drawable || last_.viewport != viewport || last_.width != next_.width ||
        last_.height != next_.height || last_.clear != clear) {
        damage_ = DamageRegion::whole(next_.width, next_.height);
        changed_ = next_.quads.size();
        return damage_;
    }
    // Most of a frame is usually as it was: the unchanged ends need no alignment.
    const size_t n = last_.quads.size(), m = next_.quads.size();
    size_t head = 0;
    while (head < n && head < m && same(last_, head, next_, head))
        ++head;
    size_t tail = 0;
    // Limited to what the head left over, so no quad is counted at both ends. Old A A against new
    // A gives head 1 and tail 0, and the second old A is damaged.
    while (tail < n - head && tail < m - head && same(last_, n - 1 - tail, next_, m - 1 - tail))
        ++tail;
    alignMiddle(head, n - tail, m - tail);
    return damage_;
}

void DamageTracker::alignMiddle(size_t from, size_t oldEnd, size_t newEnd) {
    const size_t n = oldEnd - from, m = newEnd - from;
    // With one side empty nothing can match, so the other side is damaged whole without hashing.
    if (n == 0 || m == 0) {
        for (size_t i = from; i < oldEnd; ++i)
            damageQuad(last_, i);
        for (size_t j = from; j < newEnd; ++j)
            damageQuad(next_, j);
        return;
    }
    // Each new quad takes the first untaken old quad equal to it.
    byHash_.clear();
    for (size_t i = from; i < oldEnd; ++i)
        byHash_.emplace_back(hash(last_, i), static_cast<uint32_t>(i));
    // Sorts by hash, then by index, so equal quads stand in drawing order and the search for (h,
    // 0) lands on the first of them.
    std::sort(byHash_.begin(), byHash_.end());
    taken_.assign(n, 0);
    matchOld_.assign(m, kNone);
    for (size_t j = from; j < newEnd; ++j) {
        const uint64_t h = hash(next_, j);
        auto it = std::lower_bound(byHash_.begin(), byHash_.end(), std::make_pair(h, 0u));
        for (size_t probes = 0; it != byHash_.end() && it->first == h && probes < kMaxProbes;
             ++it, ++probes) {
            const uint32_t i = it->second;
            if (taken_[i - from] || !same(last_, i, next_, j)) continue;
            taken_[i - from] = 1;
            matchOld_[j - from] = i;
            break;
        }
    }
    // Of the matches, the longest run that keeps the old order stays; a quad drawn in another
    // order relative to the others is a change.
    tails_.clear();
    before_.assign(m, kNone);
    for (uint32_t k = 0; k < m; ++k) {
        if (matchOld_[k] == kNone) continue;
        const uint32_t value = matchOld_[k];
        // tails_ holds, for each run length, the new quad that ends such a run with the lowest old
        // index; before_ links each quad to the one ahead of it. Old A B C drawn as C A B gives
        // old indices 2, 0, 1: 0 replaces 2, 1 extends it, and A B is the run that stays.
        auto pos = std::lower_bound(tails_.begin(), tails_.end(), value,
                                    [&](uint32_t t, uint32_t v) { return matchOld_[t] < v; });
        if (pos != tails_.begin()) before_[k] = *(pos - 1);
        if (pos == tails_.end())
            tails_.push_back(k);
        else
            *pos = k;
    }
    kept_.assign(m, 0);
    // From here on taken_ marks the old quads that stay. A quad that matched but fell out of the
    // run is damaged on both sides, as C is above.
    std::fill(taken_.begin(), taken_.end(), 0);
    for (uint32_t k = tails_.empty() ? kNone : tails_.back(); k != kNone; k = before_[k]) {
        kept_[k] = 1;
        taken_[matchOld_[k] - from] = 1;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!taken_[i]) damageQuad(last_, from + i);
    }
    for (size_t k = 0; k < m; ++k) {
        if (!kept_[k]) damageQuad(next_, from + k);
    }
}

DamageRegion DamageTracker::repairFor(int bufferAge) const {
    const int w = next_.width, h = next_.height;
    // Age 1 needs this frame's damage alone; each further step back needs one more entry of the
    // history, so age 3 needs two.
    if (bufferAge <= 0 || static_cast<size_t>(bufferAge - 1) > history_.size())
        return DamageRegion::whole(w, h);
    DamageRegion repair = damage_;
    for (int k = 0; k < bufferAge - 1; ++k) {
        for (const PixelRect& r : history_[static_cast<size_t>(k)].rects())
            repair.add(intersect(r, PixelRect{0, 0, w, h}));
    }
    return repair;
}

void DamageTracker::commit() {
    // Without a compare() since the last commit there is nothing to take over, so a second call
    // does nothing.
    if (!next_.valid) return;
    std::swap(last_, next_);
    next_.valid = false;
    // The newest goes in front, where repairFor() starts reading.
    history_.push_front(damage_);
    if (history_.size() > kHistory) history_.pop_back();
}

// With last_ invalid the next compare() damages everything. Clearing next_ as well keeps a frame
// compared before the loss from being committed after it.
void DamageTracker::reset() {
    last_.valid = false;
    next_.valid = false;
    history_.clear();
}

}  // namespace engine
