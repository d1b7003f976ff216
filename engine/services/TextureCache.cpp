#include "engine/services/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/services/Log.h"
#include "engine/services/PictureHeader.h"

namespace engine {
namespace {

std::atomic<uint64_t> nextTextureId{1};

// A picture file whose size is known and whose pixels are decoded on first use.
class FileTexture : public Texture {
  public:
    FileTexture(std::string name, std::string path, int w, int h, ImageCodec* codec)
        : Texture(std::move(name), w, h), path_(std::move(path)), codec_(codec) {}

    const Image* pixels() override {
        if (image_) return &*image_;
        if (failed_) return nullptr;
        failed_ = true;  // one log line, not one a frame
        if (!codec_) {
            log("texture '%s': no image codec to decode it", name_.c_str());
            return nullptr;
        }
        std::optional<Image> img = codec_->load(path_);
        if (!img || img->empty()) {
            log("texture '%s': cannot decode %s", name_.c_str(), path_.c_str());
            return nullptr;
        }
        // Said once: a texture whose pixels were released decodes the same file again.
        if ((img->width != width_ || img->height != height_) && !decodedBefore_)
            log("texture '%s': decoded %dx%d, header said %dx%d", name_.c_str(), img->width,
                img->height, width_, height_);
        failed_ = false;
        decodedBefore_ = true;
        setOpaque(everyAlphaOpaque(*img));
        image_ = std::move(img);
        return &*image_;
    }

    void releasePixels() override { image_.reset(); }
    size_t pixelBytes() const override { return image_ ? image_->rgba.size() : 0; }

  private:
    std::string path_;
    ImageCodec* codec_;
    std::optional<Image> image_;
    bool failed_ = false;
    bool decodedBefore_ = false;
};

}  // namespace

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height), id_(nextTextureId++) {}

bool Texture::everyAlphaOpaque(const Image& image) {
    const size_t count = static_cast<size_t>(std::max(image.width, 0)) * std::max(image.height, 0);
    if (count == 0 || image.rgba.size() < count * 4) return false;
    const uint8_t* p = image.rgba.data();
    for (size_t i = 3; i < count * 4; i += 4) {
        if (p[i] != 255) return false;
    }
    return true;
}

ImageTexture::ImageTexture(std::string name, Image image)
    : Texture(std::move(name), image.width, image.height), image_(std::move(image)) {
    setOpaque(everyAlphaOpaque(image_));
}

void ImageTexture::replace(Image image) {
    image_ = std::move(image);
    width_ = image_.width;
    height_ = image_.height;
    setOpaque(everyAlphaOpaque(image_));
    touch();
}

FileTextureCache::FileTextureCache(std::string assetsDir, ImageCodec* codec)
    : assets_(std::move(assetsDir)), codec_(codec) {
    if (!assets_.empty() && assets_.back() != '/') assets_ += '/';
}

std::string FileTextureCache::resolve(const std::string& file) const {
    if (!file.empty() && file.front() == '/') return file;
    return assets_ + file;
}

std::optional<std::pair<int, int>> FileTextureCache::pngSize(std::span<const uint8_t> b) {
    const std::optional<PictureHeader> header = readPictureHeader(b);
    if (!header || std::strcmp(header->format, "PNG") != 0) return std::nullopt;
    if (header->width <= 0 || header->height <= 0 || header->width > kMaxImageSide ||
        header->height > kMaxImageSide)
        return std::nullopt;
    return std::pair<int, int>{header->width, header->height};
}

std::optional<std::pair<int, int>> FileTextureCache::pngFileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    uint8_t head[24];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return pngSize(std::span<const uint8_t>(head, n));
}

std::shared_ptr<Texture> FileTextureCache::load(const std::string& file) {
    if (auto it = cache_.find(file); it != cache_.end()) return it->second;
    if (file.empty()) {
        log("texture: empty file name");
        return nullptr;
    }
    const std::string path = resolve(file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        log("texture '%s': no such file %s", file.c_str(), path.c_str());
        return nullptr;
    }
    std::optional<std::pair<int, int>> size = pngFileSize(path);
    if (!size && codec_) size = codec_->readSize(path);
    if (!size || size->first <= 0 || size->second <= 0) {
        log("texture '%s': %s is not a readable picture", file.c_str(), path.c_str());
        return nullptr;
    }
    auto tex = std::make_shared<FileTexture>(file, path, size->first, size->second, codec_);
    cache_.emplace(file, tex);
    return tex;
}

std::shared_ptr<Texture> FileTextureCache::fromImage(const std::string& key, Image image) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        log("texture '%s': empty or inconsistent image (%dx%d, %zu bytes) not cached", key.c_str(),
            image.width, image.height, image.rgba.size());
        return nullptr;
    }
    auto tex = std::make_shared<ImageTexture>(key, std::move(image));
    cache_[key] = tex;
    return tex;
}

size_t FileTextureCache::pixelBytes() const {
    size_t bytes = 0;
    for (const auto& [name, texture] : cache_)
        bytes += texture->pixelBytes();
    return bytes;
}

void FileTextureCache::clear() {
    cache_.clear();
}

}  // namespace engine
