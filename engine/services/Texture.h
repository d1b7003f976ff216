#pragma once
// A picture the renderer can draw: its size at once, its pixels when something asks for them.
// Textures come from the texture cache (TextureCache.h), which knows how each is made.
//
// The size is in points, what a sprite of the picture measures; the pixels may hold more texels
// than that (a variant drawn at twice the density: 2 x 2 texels a point), which the renderer
// samples whole. Texel areas (opaqueArea, inkArea) count texels.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/services/Image.h"

namespace engine {

// A rectangle of a picture's texels, rows top to bottom.
struct TexelArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const TexelArea&) const = default;
};

class Texture {
  public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    // The size in points.
    int width() const { return width_; }
    int height() const { return height_; }
    // The size of the pixels, in texels: the points times the picture's density.
    int texelWidth() const { return texelWidth_; }
    int texelHeight() const { return texelHeight_; }
    // The picture file the pixels come from, relative to the assets folder (a path outside it
    // as it was given); empty for pixels made in memory (labels, downloads).
    const std::string& file() const { return file_; }
    // The width-to-height ratio the art was drawn for: a variant of a picture stretched to the
    // window was drawn for the window's shape; any other picture for its own shape.
    float drawnFor() const {
        if (drawnFor_ > 0) return drawnFor_;
        return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 0.0f;
    }
    // Unique per texture for the renderer's GPU-side cache.
    uint64_t id() const { return id_; }
    // The decoded pixels; null if the file cannot be decoded (a log line says why).
    virtual const Image* pixels() = 0;
    // Bumped when pixels change (text re-rendered), so the renderer re-uploads.
    uint32_t generation() const { return generation_; }
    // Every pixel's alpha is 255, so drawn without blending it gives the same bytes. Known from
    // the first decoding on (false before), and kept when the pixels are released.
    bool opaque() const { return opaque_; }
    // The largest rectangle of texels at alpha 255 (the whole picture when opaque), known like
    // opaque(): what a quad of the picture hides of what was drawn before it.
    const TexelArea& opaqueArea() const { return opaqueArea_; }
    // The box of the texels that are not wholly transparent (alpha above 0): outside it a quad
    // of the picture changes no pixel. The whole picture until the first decoding.
    const TexelArea& inkArea() const { return inkArea_; }
    // Drops the decoded pixels when they can be had again: a picture file decodes anew on the
    // next pixels(), with the same bytes. The renderer calls it once they are on the GPU.
    // Pixels that live only in memory (labels, downloads) stay.
    virtual void releasePixels() {}
    // Bytes of decoded pixels held now.
    virtual size_t pixelBytes() const { return 0; }
    // Pixels held in memory only (a label's text) may be replaced: the size may change and the
    // generation moves on. False, with `image` left as it was, for a texture of a picture file.
    virtual bool replacePixels(Image& /*image*/) { return false; }

  protected:
    Texture(std::string name, int width, int height)
        : name_(std::move(name)),
          width_(width),
          height_(height),
          texelWidth_(width),
          texelHeight_(height),
          inkArea_{0, 0, width, height} {}
    // A picture file: `width` x `height` points drawn with `texelWidth` x `texelHeight` texels,
    // its art drawn for `drawnFor` (0: its own shape).
    Texture(std::string name, int width, int height, int texelWidth, int texelHeight,
            std::string file, float drawnFor)
        : name_(std::move(name)),
          width_(width),
          height_(height),
          texelWidth_(texelWidth),
          texelHeight_(texelHeight),
          file_(std::move(file)),
          drawnFor_(drawnFor),
          inkArea_{0, 0, texelWidth, texelHeight} {}
    // Pixels in memory that changed size: a texel a point.
    void setSize(int width, int height) {
        width_ = texelWidth_ = width;
        height_ = texelHeight_ = height;
    }
    void touch() { ++generation_; }
    // What decoding learnt of the pixels' alpha (see opaque(), opaqueArea(), inkArea()).
    void setOpacity(bool opaque, TexelArea opaqueArea, TexelArea inkArea) {
        opaque_ = opaque;
        opaqueArea_ = opaqueArea;
        inkArea_ = inkArea;
    }
    std::string name_;

  private:
    int width_ = 0;
    int height_ = 0;
    int texelWidth_ = 0;
    int texelHeight_ = 0;
    std::string file_;
    float drawnFor_ = 0;
    inline static std::atomic<uint64_t> nextId_{1};
    uint64_t id_ = nextId_++;
    uint32_t generation_ = 0;
    bool opaque_ = false;
    TexelArea opaqueArea_;
    TexelArea inkArea_;
};

}  // namespace engine
