/*
 * Turns picture files and in-memory pixels into shared textures kept by name. Loading a file reads
 * only its size; the pixels are decoded when first asked for and may be dropped and decoded again.
 * A picture given as pixels is checked for consistency and then found by load() under its key.
 * Each time pixels arrive, one scan of their alpha records what a quad of the picture hides and
 * where it leaves marks, so the texture's size must be set before that scan.
 */
#include "engine/services/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/PictureHeader.h"

namespace engine {
namespace {

// Atomic, so textures made on different threads still get different ids; counting starts at 1.
std::atomic<uint64_t> nextTextureId{1};

// A picture file whose size is known and whose pixels are decoded on first use.
class FileTexture : public Texture {
  public:
    FileTexture(std::string name, std::string path, int w, int h, ImageCodec* codec)
        : Texture(std::move(name), w, h), path_(std::move(path)), codec_(codec) {}

    // The pointer leads into image_, so it holds only until releasePixels() or the texture's end.
    // A failure is final for this texture: failed_ is set before the attempt and cleared only on
    // success, so later calls return null without trying the file again.
    const Image* pixels() override {
        if (image_) return &*image_;
        if (failed_) return nullptr;
        failed_ = true;  // one log line, not one a frame
        if (!codec_) {
            log("texture '%s': no image codec to decode it", name_.c_str());
            return nullptr;
        }
        std::optional<Image> img = codec_->load(path_);
        if (!img) return nullptr;  // the codec's log line says why
        if (img->empty()) {
            log("texture '%s': cannot decode %s", name_.c_str(), path_.c_str());
            return nullptr;
        }
        // Said once: a texture whose pixels were released decodes the same file again.
        if ((img->width != width_ || img->height != height_) && !decodedBefore_)
            log("texture '%s': decoded %dx%d, header said %dx%d", name_.c_str(), img->width,
                img->height, width_, height_);
        failed_ = false;
        decodedBefore_ = true;
        // Must come before the move on the next line, which empties img. The header's size stays
        // the texture's size even when the decoded one differs.
        learnOpacity(*img);
        image_ = std::move(img);
        return &*image_;
    }

    void releasePixels() override { image_.reset(); }
    size_t pixelBytes() const override { return image_ ? image_->rgba.size() : 0; }

  private:
    std::string path_;
    // Not owned, may be null. Textures can outlive the cache's hold on them, so the codec must
    // outlive the textures too.
    ImageCodec* codec_;
    std::optional<Image> image_;
    bool failed_ = false;
    bool decodedBefore_ = false;
};

}  // namespace

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      id_(nextTextureId++),
      inkArea_{0, 0, width, height} {}

// False for an empty picture or a buffer too short for its size, so a caller never skips blending
// on missing pixels. Alpha is the fourth byte of each texel, hence the start at 3.
bool Texture::everyAlphaOpaque(const Image& image) {
    const size_t count = static_cast<size_t>(std::max(image.width, 0)) * std::max(image.height, 0);
    if (count == 0 || image.rgba.size() < count * 4) return false;
    const uint8_t* p = image.rgba.data();
    for (size_t i = 3; i < count * 4; i += 4) {
        if (p[i] != 255) return false;
    }
    return true;
}

TexelArea Texture::largestOpaqueArea(const Image& image) {
    TexelArea best;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() < static_cast<size_t>(w) * h * 4) return best;
    // Row by row, the height of the opaque run ending at each column; the largest rectangle
    // under that histogram (a stack of rising bars) ending at this row.
    std::vector<int> run(static_cast<size_t>(w) + 1, 0);
    // Column indexes whose runs rise strictly from bottom to top; each waits for the first column
    // that is not taller, which fixes its right edge.
    std::vector<int> stack;
    stack.reserve(static_cast<size_t>(w) + 1);
    int64_t bestArea = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* alpha = &image.rgba[static_cast<size_t>(y) * w * 4 + 3];
        for (int x = 0; x < w; ++x)
            run[x] = alpha[static_cast<size_t>(x) * 4] == 255 ? run[x] + 1 : 0;
        stack.clear();
        // The extra step at x == w has height 0 and so pops every bar left. With runs 2, 3, 1,
        // column 2 pops the 3 (area 3), then the 2, which reaches back to column 0 and gives 2 x 2
        // = 4, the best.
        for (int x = 0; x <= w; ++x) {
            const int height = x < w ? run[x] : 0;
            while (!stack.empty() && run[stack.back()] >= height) {
                const int top = run[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const int64_t area = static_cast<int64_t>(top) * (x - left);
                if (area > bestArea) {
                    bestArea = area;
                    // The runs end at row y, so the top row is y - top + 1: a run of 3 ending at
                    // row 5 starts at row 3.
                    best = TexelArea{left, y - top + 1, x - left, top};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

TexelArea Texture::inkBox(const Image& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() < static_cast<size_t>(w) * h * 4) return {};
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* alpha = &image.rgba[static_cast<size_t>(y) * w * 4 + 3];
        for (int x = 0; x < w; ++x) {
            if (alpha[static_cast<size_t>(x) * 4] == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    // No texel has any alpha: the empty box says that a quad of this picture changes nothing.
    if (maxX < 0) return {};
    return TexelArea{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

void Texture::learnOpacity(const Image& image) {
    opaque_ = everyAlphaOpaque(image);
    const TexelArea whole{0, 0, image.width, image.height};
    opaqueArea_ = opaque_ ? whole : largestOpaqueArea(image);
    inkArea_ = opaque_ ? whole : inkBox(image);
    // Texture coordinates are fractions of the picture's size: areas of other pixels are no
    // use; the whole picture may leave marks.
    if (image.width != width_ || image.height != height_) {
        // With a header of 64x64 and 32x32 decoded, nothing counts as hidden and the ink box is
        // 64x64. opaque_ stays as found, since alpha 255 everywhere does not depend on the size.
        opaqueArea_ = {};
        inkArea_ = TexelArea{0, 0, width_, height_};
    }
}

// The base is built before image_, so the size is read from the parameter before its pixels are
// moved away; after that only image_ may be used.
ImageTexture::ImageTexture(std::string name, Image image)
    : Texture(std::move(name), image.width, image.height), image_(std::move(image)) {
    learnOpacity(image_);
}

void ImageTexture::replace(Image image) {
    image_ = std::move(image);
    // The size is updated before learnOpacity(), which compares it with the image and would
    // otherwise throw the areas away.
    width_ = image_.width;
    height_ = image_.height;
    learnOpacity(image_);
    touch();
}

FileTextureCache::FileTextureCache(std::string assetsDir, ImageCodec* codec)
    : assets_(std::move(assetsDir)), codec_(codec) {
    // An empty folder stays empty, so names resolve against the working directory; a slash added
    // here would point them at the root.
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

// Reads just the first 24 bytes: in a PNG, 8 of signature, 8 of chunk length and type, then 4 each
// of width and height. A shorter file passes on only the bytes it had.
std::optional<std::pair<int, int>> FileTextureCache::pngFileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    uint8_t head[24];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return pngSize(std::span<const uint8_t>(head, n));
}

// The key is the name as given, not the resolved path, so one file asked for by relative and by
// absolute name becomes two textures. Failures are not cached: the next call looks at the disk and
// logs again.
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
    // The codec is asked only when the quick PNG check gave no size, as for other formats. Without
    // a codec a PNG still loads here, but its pixels() returns null.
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
    // The buffer must hold exactly four bytes a texel: 2x3 needs 24, and neither 23 nor 25 will
    // do.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        log("texture '%s': empty or inconsistent image (%dx%d, %zu bytes) not cached", key.c_str(),
            image.width, image.height, image.rgba.size());
        return nullptr;
    }
    auto tex = std::make_shared<ImageTexture>(key, std::move(image));
    // Replaces an earlier texture of that key; whoever still holds the old one keeps it unchanged.
    cache_[key] = tex;
    return tex;
}

// Counts only textures still in the cache; a file texture not yet decoded, or released, adds 0.
size_t FileTextureCache::pixelBytes() const {
    size_t bytes = 0;
    for (const auto& [name, texture] : cache_)
        bytes += texture->pixelBytes();
    return bytes;
}

// Drops the cache's own references only. Textures held elsewhere live on, and a later load() of
// the same name makes a new one with a new id.
void FileTextureCache::clear() {
    cache_.clear();
}

}  // namespace engine
