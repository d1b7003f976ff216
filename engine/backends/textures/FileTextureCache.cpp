/*
 * Turns picture names into shared textures and keeps them by the name that was asked for. The
 * window and the language pick a list of folders, and a load walks that list, reads only sizes
 * from the candidate files and builds a texture whose pixels wait for the first draw. The same
 * choice is run again when the language changes, to find the cached textures that another file
 * would now serve. Images already in memory enter beside them after a check of their byte count.
 */
#include "engine/backends/textures/FileTextureCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/backends/textures/ImageTexture.h"
#include "engine/backends/textures/Opacity.h"
#include "engine/base/Log.h"
#include "engine/base/PictureHeader.h"

namespace engine {
namespace {

// A picture file whose size is known and whose pixels are decoded on first use.
class FileTexture : public Texture {
  public:
    // The size in points and the size in texels are passed apart: a 200x120 file at scale 2 is
    // laid out as 100x60 but decoded as 200x120.
    FileTexture(std::string name, std::string path, std::string file, Size points, int texelWidth,
                int texelHeight, float drawnFor, ImageCodec* codec)
        : Texture(std::move(name), static_cast<int>(points.width), static_cast<int>(points.height),
                  texelWidth, texelHeight, std::move(file), drawnFor),
          path_(std::move(path)),
          codec_(codec) {}

    // Returns null for as long as there is nothing to draw. The pointer is into image_, so it
    // lasts only until releasePixels() or the texture's end.
    const Image* pixels() override {
        if (image_) return &*image_;
        if (failed_) return nullptr;
        // Set before the attempt so that each early return below leaves it set; only a complete
        // decode clears it. A failed texture is therefore not tried again, even after
        // releasePixels().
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
        if ((img->width != texelWidth() || img->height != texelHeight()) && !decodedBefore_)
            log("texture '%s': decoded %dx%d, header said %dx%d", name_.c_str(), img->width,
                img->height, texelWidth(), texelHeight());
        failed_ = false;
        decodedBefore_ = true;
        // Measured against the size the texture was made with, not the decoded one, because the
        // areas are used as fractions of that size.
        const Opacity o = opacityOf(*img, texelWidth(), texelHeight());
        setOpacity(o.opaque, o.opaqueArea, o.inkArea);
        image_ = std::move(img);
        return &*image_;
    }

    // Keeps failed_ and decodedBefore_, so the next pixels() decodes again without repeating the
    // size message.
    void releasePixels() override { image_.reset(); }
    size_t pixelBytes() const override { return image_ ? image_->rgba.size() : 0; }

  private:
    std::string path_;
    ImageCodec* codec_;
    std::optional<Image> image_;
    bool failed_ = false;
    bool decodedBefore_ = false;
};

// Bigger than any table of folders needs: a larger file is not one.
constexpr uintmax_t kMaxVariantTableBytes = 64 * 1024;

}  // namespace

// An empty folder name stays empty, since adding '/' would turn relative names into absolute ones.
// "pics" becomes "pics/".
FileTextureCache::FileTextureCache(std::string assetsDir, ImageCodec* codec)
    : assets_(std::move(assetsDir)), codec_(codec) {
    if (!assets_.empty() && assets_.back() != '/') assets_ += '/';
}

std::string FileTextureCache::resolve(const std::string& file) const {
    if (!file.empty() && file.front() == '/') return file;
    return assets_ + file;
}

// The header reader may know other formats, so the format is compared too: a size is given here
// for PNG alone, and the rest is left to the codec.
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
    // Enough for the size of a PNG: 8 bytes of signature, 4 of chunk length, 4 of chunk type, then
    // 4 each of width and height. A shorter file passes on just the bytes that were read.
    uint8_t head[24];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return pngSize(std::span<const uint8_t>(head, n));
}

// The flag is set and the old table dropped before anything can fail, so a missing or refused file
// leaves no table and setLanguage() does not look for it again. setWindow() does read it anew.
void FileTextureCache::readTable() {
    tableRead_ = true;
    table_.reset();
    const std::string path = assets_ + "variants.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;  // an assets folder without variants
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes > kMaxVariantTableBytes) {
        log("texture variants: %s is refused (%s); only the base pictures are drawn", path.c_str(),
            ec ? "unreadable" : "too large");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed, and stops here instead of being
    // parsed as empty text.
    if (!in.good() && !in.eof()) {
        log("texture variants: %s is refused (unreadable); only the base pictures are drawn",
            path.c_str());
        return;
    }
    table_ = parseVariantTable(text, path);
}

// The list is never empty and ends with the base folder, with or without a table; choose() relies
// on both.
void FileTextureCache::chooseFolders() {
    folders_ = {VariantFolder{}};
    if (table_) folders_ = variantFolders(*table_, window_, pixelsPerPoint_, language_);
}

// The window is stored first because chooseFolders() reads it from the members.
void FileTextureCache::setWindow(Size points, float pixelsPerPoint) {
    window_ = points;
    pixelsPerPoint_ = pixelsPerPoint;
    readTable();
    chooseFolders();
}

void FileTextureCache::setLanguage(const std::string& language) {
    if (language == language_) return;
    language_ = language;
    if (!tableRead_) readTable();
    chooseFolders();
    // Pictures of words come from the language's files now; the rest stay loaded.
    for (auto it = cache_.begin(); it != cache_.end();) {
        // The file that served the texture when it was loaded. Textures that name no file, and
        // those under an absolute path, have no language variants and are kept.
        const std::string& served = it->second->file();
        const bool picture = !served.empty() && it->first.front() != '/';
        std::optional<Found> now;
        // Asked without logging, since this runs over the whole cache and is only a comparison. It
        // uses the window's folders as well, so a picture loaded before the last setWindow() can
        // also be dropped here.
        if (picture) now = choose(it->first, false);
        // Erasing drops only the cache's share: whoever holds the old texture keeps it, and the
        // next load() makes a new one.
        if (picture && (!now || now->file != served))
            it = cache_.erase(it);
        else
            ++it;
    }
}

std::optional<FileTextureCache::Found> FileTextureCache::find(const std::string& name,
                                                              const std::string& file,
                                                              Say say) const {
    const std::string path = resolve(file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (say == Say::Everything)
            log("texture '%s': no such file %s", name.c_str(), path.c_str());
        return std::nullopt;
    }
    // The PNG header is tried first, and the codec is asked only when that gives no size. Without
    // a codec, other formats count as unreadable.
    std::optional<std::pair<int, int>> size = pngFileSize(path);
    if (!size && codec_) size = codec_->readSize(path);
    if (!size || size->first <= 0 || size->second <= 0) {
        if (say != Say::Nothing)
            log("texture '%s': %s is not a readable picture", name.c_str(), path.c_str());
        return std::nullopt;
    }
    // Scale and drawnFor keep their defaults, 1 and 0, which suit the base picture; choose() sets
    // them for a variant.
    return Found{path, file, size->first, size->second};
}

// `file` must not be empty, as its first character is read at once; load() turns empty names away
// before calling.
std::optional<FileTextureCache::Found> FileTextureCache::choose(const std::string& file,
                                                                bool logged) const {
    // A path of its own (a downloaded picture) has no variants.
    const bool inAssets = file.front() != '/';
    const bool variants = inAssets && folders_.size() > 1;
    const Say quietly = logged ? Say::NotMissing : Say::Nothing;
    // The base is looked up first although it is served last, because variants are measured
    // against it. When variants are possible, its absence is not logged yet: one of them may still
    // serve.
    const std::optional<Found> base =
        find(file, file, variants || !logged ? quietly : Say::Everything);
    for (const VariantFolder& folder : folders_) {
        if (folder.folder.empty() || !inAssets) break;  // the base comes last
        std::optional<Found> variant = find(file, folder.folder + file, quietly);
        if (!variant) continue;
        // A variant has the picture's size in points, or the layout would change with it.
        const bool whole =
            variant->texelWidth % folder.scale == 0 && variant->texelHeight % folder.scale == 0;
        const int w = variant->texelWidth / folder.scale, h = variant->texelHeight / folder.scale;
        // With a 100x60 base, a 200x120 file at scale 2 gives 100x60 and fits; one 201 wide leaves
        // a remainder and is passed over. With no base to compare, whole division is enough.
        if (!whole || (base && (w != base->texelWidth || h != base->texelHeight))) {
            if (logged)
                log("texture '%s': %s is %dx%d, not %d times the picture's %dx%d; not drawn",
                    file.c_str(), variant->file.c_str(), variant->texelWidth, variant->texelHeight,
                    folder.scale, base ? base->texelWidth : w, base ? base->texelHeight : h);
            continue;
        }
        variant->scale = folder.scale;
        variant->drawnFor = folder.drawnFor;
        return variant;
    }
    // Nothing served: say where the base picture was looked for, once.
    if (!base && variants && logged)
        log("texture '%s': no such file %s", file.c_str(), resolve(file).c_str());
    return base;
}

// Failures are not cached, so a missing name is searched for, and logged, on each call. A texture
// stored by fromImage() under this name is returned before any file is looked at.
std::shared_ptr<Texture> FileTextureCache::load(const std::string& file) {
    if (auto it = cache_.find(file); it != cache_.end()) return it->second;
    if (file.empty()) {
        log("texture: empty file name");
        return nullptr;
    }
    const std::optional<Found> found = choose(file, true);
    if (!found) return nullptr;
    // The integer division is exact, as choose() accepts a variant only when its scale divides
    // both sides.
    const Size points(static_cast<float>(found->texelWidth / found->scale),
                      static_cast<float>(found->texelHeight / found->scale));
    auto tex =
        std::make_shared<FileTexture>(file, found->path, found->file, points, found->texelWidth,
                                      found->texelHeight, found->drawnFor, codec_);
    cache_.emplace(file, tex);
    return tex;
}

namespace {

// Four bytes a texel: a 10x10 image must hold 400. The cast makes the whole product size_t, so
// large sides do not overflow int.
bool consistent(const Image& image) {
    return !image.empty() &&
           image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4;
}

void logInconsistent(const std::string& name, const Image& image, const char* what) {
    log("texture '%s': empty or inconsistent image (%dx%d, %zu bytes) %s", name.c_str(),
        image.width, image.height, image.rgba.size(), what);
}

}  // namespace

// Replaces whatever the key held, and later load() calls with that key get this texture. Earlier
// holders keep the old one.
std::shared_ptr<Texture> FileTextureCache::fromImage(const std::string& key, Image image) {
    if (!consistent(image)) {
        logInconsistent(key, image, "not cached");
        return nullptr;
    }
    auto tex = std::make_shared<ImageTexture>(key, std::move(image));
    cache_[key] = tex;
    return tex;
}

// Not entered in the cache, so clear(), setLanguage() and pixelBytes() do not reach it; it lives
// as long as its holders.
std::shared_ptr<Texture> FileTextureCache::makeTexture(const std::string& name, Image image) {
    if (!consistent(image)) {
        logInconsistent(name, image, "refused");
        return nullptr;
    }
    return std::make_shared<ImageTexture>(name, std::move(image));
}

size_t FileTextureCache::pixelBytes() const {
    size_t bytes = 0;
    for (const auto& [name, texture] : cache_)
        bytes += texture->pixelBytes();
    return bytes;
}

// The table, window, language and folders stay, so pictures can be loaded again at once with the
// same choice.
void FileTextureCache::clear() {
    cache_.clear();
}

}  // namespace engine
