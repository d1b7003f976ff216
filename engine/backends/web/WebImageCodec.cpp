/*
 * Turns PNG data into images for the web build and writes images back out. Bytes from memory pass
 * the header check and then take their pixels from the shared BrowserPictures, while files are
 * read whole and go to the stb decoder. A successful save ends by starting a sync of the page's
 * file system, which finishes after the call has returned.
 */
#include "engine/backends/web/WebImageCodec.h"

#include <emscripten.h>

#include <vector>

#include "engine/backends/stb/StbPngDecoder.h"
#include "engine/backends/stb/StbPngWriter.h"
#include "engine/backends/web/BrowserPictures.h"
#include "engine/base/Log.h"
#include "engine/base/PictureHeader.h"

// After a file was written: the page keeps its writable folder (IndexedDB, mounted by the
// host) with the new file, at most one write-back at a time.
// clang-format off
EM_JS(void, kd_files_keep, (), {
    if (Module.kdSyncing) {
        // The running sync may have missed this file, so a flag asks for one more pass; ten saves
        // during a sync still add just one.
        Module.kdSyncAgain = true;
        return;
    }
    Module.kdSyncing = true;
    var sync = function() {
        // false copies from memory to the persistent store; true would load in the other
        // direction.
        FS.syncfs(
            false, function(error) {
                if (error) console.warn('kids-doctor: a saved file could not be kept: ' + error);
                if (Module.kdSyncAgain) {
                    Module.kdSyncAgain = false;
                    // kdSyncing stays true through the repeat, so a save arriving meanwhile sets
                    // the flag again instead of starting a second sync.
                    sync();
                } else {
                    Module.kdSyncing = false;
                }
            });
    };
    sync();
});
// clang-format on

namespace engine {

WebImageCodec::WebImageCodec(std::shared_ptr<BrowserPictures> pictures)
    : pictures_(std::move(pictures)) {}

std::optional<Image> WebImageCodec::decode(std::span<const uint8_t> bytes) {
    const std::string what = std::to_string(bytes.size()) + " bytes";
    if (!checkPictureBytes(bytes, what, kMaxImageSide, kMaxImageBytes)) return std::nullopt;
    std::string why;
    std::optional<Image> image = pictures_ ? pictures_->take(bytes, &why) : std::nullopt;
    if (!image) {
        if (!pictures_) why = "no browser decoder";
        log("image: refused %s: cannot decode the PNG picture: %s", what.c_str(), why.c_str());
    }
    return image;
}

std::optional<Image> WebImageCodec::load(const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = readPictureFile(path, kMaxImageBytes);
    if (!bytes) return std::nullopt;
    return decodePackagedPng(*bytes, path);
}

std::optional<std::pair<int, int>> WebImageCodec::readSize(const std::string& path) {
    return readPictureFileSize(path, kMaxImageSide);
}

bool WebImageCodec::savePng(const Image& image, const std::string& path, bool colourOnly) {
    if (!writePngWithStb(image, path, colourOnly)) return false;
    kd_files_keep();
    return true;
}

}  // namespace engine
