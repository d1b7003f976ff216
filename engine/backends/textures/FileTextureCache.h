#pragma once
// The texture cache over picture files: a file is looked up once; its size comes from the PNG
// header (no decoding; other formats ask the codec for their size) and its pixels are decoded
// through the codec the first time pixels() is asked, and again after releasePixels(). So
// headless runs that never draw read only the files' headers. The codec may be null (sizes
// only) and must outlive the textures.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/services/Image.h"
#include "engine/services/TextureCache.h"

namespace engine {

class FileTextureCache : public TextureCache {
  public:
    // Relative names resolve against `assetsDir` (a trailing '/' is added when missing).
    FileTextureCache(std::string assetsDir, ImageCodec* codec);
    std::shared_ptr<Texture> load(const std::string& file) override;
    std::shared_ptr<Texture> fromImage(const std::string& key, Image image) override;
    std::shared_ptr<Texture> makeTexture(const std::string& name, Image image) override;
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
