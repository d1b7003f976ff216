/*
 * Gathers a frame's quads in drawing order, four vertices each, and starts a new batch when the
 * texture or blend changes.
 */
#include "engine/base/DrawList.h"

namespace engine {

void DrawList::addQuad(Texture* texture, Blend blend, const Vertex (&corners)[4]) {
    // Taken before the vertices go in, so a new batch starts at this quad: 8 stored vertices give
    // index 2.
    const uint32_t index = static_cast<uint32_t>(quadCount());
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend)
        batches_.push_back(DrawBatch{texture, blend, index, 0});
    ++batches_.back().quadCount;
    vertices_.insert(vertices_.end(), corners, corners + 4);
}

void DrawList::clear() {
    vertices_.clear();
    batches_.clear();
    held_.clear();
}

void DrawList::hold(std::shared_ptr<Texture> texture) {
    if (!texture) return;
    // Sprites of one picture usually come in runs; skip the repeat.
    if (!held_.empty() && held_.back() == texture) return;
    held_.push_back(std::move(texture));
}

}  // namespace engine
