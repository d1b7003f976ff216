#pragma once
// Pictures by file name, loaded once. A texture knows its size at once and decodes its pixels
// only when something (the renderer, a screenshot) asks for them, so headless runs that never
// draw read only the files' headers.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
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
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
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

    static bool everyAlphaOpaque(const Image& image);
    static TexelArea largestOpaqueArea(const Image& image);
    static TexelArea inkBox(const Image& image);

  protected:
    Texture(std::string name, int width, int height);
    void touch() { ++generation_; }
    // Reads opaque(), opaqueArea() and inkArea() off decoded pixels.
    void learnOpacity(const Image& image);
    std::string name_;
    int width_ = 0;
    int height_ = 0;

  private:
    uint64_t id_;
    uint32_t generation_ = 0;
    bool opaque_ = false;
    TexelArea opaqueArea_;
    TexelArea inkArea_;
};

class TextureCache {
  public:
    virtual ~TextureCache() = default;
    // Resolves a file name against the assets folder (or an absolute path). Null, with one log
    // line, when the file does not exist or is not a picture.
    virtual std::shared_ptr<Texture> load(const std::string& file) = 0;
    // Wraps decoded pixels as a texture (labels, downloaded pictures) under a key.
    virtual std::shared_ptr<Texture> fromImage(const std::string& key, Image image) = 0;
    virtual void clear() = 0;
};

// A texture over pixels already in memory.
class ImageTexture : public Texture {
  public:
    ImageTexture(std::string name, Image image);
    const Image* pixels() override { return &image_; }
    size_t pixelBytes() const override { return image_.rgba.size(); }
    // Replaces the pixels (size may change).
    void replace(Image image);

  private:
    Image image_;
};

// The texture cache over picture files: a file is looked up once; its size comes from the PNG
// header (no decoding; other formats ask the codec for their size) and its pixels are decoded
// through the codec the first time pixels() is asked, and again after releasePixels(). The codec
// may be null (sizes only) and must outlive the textures.
class FileTextureCache : public TextureCache {
  public:
    // Relative names resolve against `assetsDir` (a trailing '/' is added when missing).
    FileTextureCache(std::string assetsDir, ImageCodec* codec);
    std::shared_ptr<Texture> load(const std::string& file) override;
    std::shared_ptr<Texture> fromImage(const std::string& key, Image image) override;
    void clear() override;
    // Where a file name is read from.
    std::string resolve(const std::string& file) const;
    size_t size() const { return cache_.size(); }
    // Bytes of decoded pixels the cached textures hold now.
    size_t pixelBytes() const;

    // Width and height from a PNG's signature and IHDR chunk; nullopt when the bytes are not a
    // PNG or the size is zero or beyond kMaxImageSide.
    static std::optional<std::pair<int, int>> pngSize(std::span<const uint8_t> bytes);
    static std::optional<std::pair<int, int>> pngFileSize(const std::string& path);

  private:
    std::string assets_;
    ImageCodec* codec_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> cache_;
};

}  // namespace engine
