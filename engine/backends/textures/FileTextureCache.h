#pragma once
// The texture cache over picture files: a file is looked up once; its size comes from the PNG
// header (no decoding; other formats ask the codec for their size) and its pixels are decoded
// through the codec the first time pixels() is asked, and again after releasePixels(). So
// headless runs that never draw read only the files' headers. The codec may be null (sizes
// only) and must outlive the textures.
//
// Told the window (setWindow) and the language (setLanguage), the cache draws each picture from
// the variant made for them where the assets folder has one (Variants.h): the texture keeps the
// base picture's name and size in points, and only its pixels (file(), texelWidth(),
// drawnFor()) say which variant served.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include <vector>

#include "engine/backends/textures/Variants.h"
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
    // Reads the assets folder's variant table ("variants.json"; none: base pictures only) and
    // chooses the window's folders. Pictures already loaded stay as they are.
    void setWindow(Size points, float pixelsPerPoint) override;
    // Chooses the language's folders too (read from the table setWindow read, or read now). A
    // picture loaded before that the language draws from another file is loaded again when next
    // asked for; the others stay loaded.
    void setLanguage(const std::string& language) override;
    void clear() override;
    // Where pictures are looked for now, best first (the base last).
    const std::vector<VariantFolder>& folders() const { return folders_; }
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
    struct Found {
        std::string path;  // to read it from
        std::string file;  // as it is named: relative to the assets folder, or as given
        int texelWidth = 0, texelHeight = 0;
        int scale = 1;       // texels a point
        float drawnFor = 0;  // the window shape of its folder; 0: its own
    };
    // Which faults finding a picture says in the log.
    enum class Say { Everything, NotMissing, Nothing };
    // The picture file at `path` and its size in texels; nullopt when there is none (a log line
    // with Say::Everything) or it is not a picture (one unless Say::Nothing).
    std::optional<Found> find(const std::string& name, const std::string& file, Say say) const;
    // The file that serves picture `file` from the folders now: the first variant of the
    // picture's size in points, else the base; nullopt when none does. Log lines (a variant of
    // the wrong size, no such picture) only when `logged`.
    std::optional<Found> choose(const std::string& file, bool logged) const;
    void readTable();
    void chooseFolders();

    std::string assets_;
    ImageCodec* codec_;
    std::optional<VariantTable> table_;
    bool tableRead_ = false;
    Size window_;
    float pixelsPerPoint_ = 1;
    std::string language_;
    std::vector<VariantFolder> folders_{VariantFolder{}};
    std::unordered_map<std::string, std::shared_ptr<Texture>> cache_;
};

}  // namespace engine
