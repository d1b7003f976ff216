#pragma once
// What a frame draws, independent of any graphics API: textured quads in window coordinates,
// grouped into batches that share a texture and blend mode. The GLES renderer draws it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Texture;

enum class Blend : uint8_t { Alpha, Additive };

struct Vertex {
    float x, y;  // window points, origin bottom-left
    float u, v;  // texture coordinates, v = 0 at the picture's top row
    uint8_t r, g, b, a;
};

struct DrawBatch {
    Texture* texture = nullptr;  // null: solid colour
    Blend blend = Blend::Alpha;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
};

class DrawList {
  public:
    // Four corners: bottom-left, bottom-right, top-right, top-left. Consecutive quads with the
    // same texture and blend join one batch.
    void addQuad(Texture* texture, Blend blend, const Vertex (&corners)[4]);
    void clear();
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    size_t quadCount() const { return vertices_.size() / 4; }
    // Textures referenced by the batches stay alive while the list holds them.
    void hold(std::shared_ptr<Texture> texture);

  private:
    std::vector<Vertex> vertices_;
    std::vector<DrawBatch> batches_;
    std::vector<std::shared_ptr<Texture>> held_;
};

}  // namespace engine
