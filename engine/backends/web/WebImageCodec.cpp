/*
 * Reads and writes picture files for the page, where PNG bytes from outside are decoded by the
 * browser and not by stb_image. Since the browser answers only later, check() relies on a verdict
 * BrowserPictures already holds, and loadFitted() gives its result through a callback run from
 * deliverPending(). Files under load() go straight to the packaged PNG decoder. Both save methods
 * ask the page to keep its files once the write has succeeded.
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
        // A flag, not a count: three saves during one write-back lead to a single further one,
        // which covers them all.
        Module.kdSyncAgain = true;
        return;
    }
    Module.kdSyncing = true;
    var sync = function() {
        FS.syncfs(
            false, function(error) {
                if (error) console.warn('kids-doctor: a saved file could not be kept: ' + error);
                if (Module.kdSyncAgain) {
                    Module.kdSyncAgain = false;
                    // kdSyncing stays set through the repeat, so a save made meanwhile still only
                    // raises the flag.
                    sync();
                } else {
                    // Reached after a failed write-back as well, so one error does not block later
                    // saves from starting their own.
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
    // Bytes from memory come from outside: stb_image is not made for them, and the browser's
    // decoder answers only later.
    log("image: refused %zu bytes: the page decodes pictures from outside only as files shown "
        "small (loadFitted)",
        bytes.size());
    return std::nullopt;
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
    // Without this the new file would exist only in the page's memory and be gone after a reload.
    kd_files_keep();
    return true;
}

bool WebImageCodec::check(std::span<const uint8_t> bytes) {
    const std::string what = std::to_string(bytes.size()) + " bytes";
    if (!checkPictureBytes(bytes, what, kMaxImageSide, kMaxImageBytes)) return false;
    // Stays as the reason when there is no BrowserPictures; otherwise take() replaces it on
    // failure.
    std::string why = "no browser decoder";
    // This uses the verdict up, so checking the same bytes again needs another prepare() first.
    if (pictures_ && pictures_->take(bytes, &why)) return true;
    log("image: refused %s: cannot decode the PNG picture: %s", what.c_str(), why.c_str());
    return false;
}

bool WebImageCodec::savePicture(std::span<const uint8_t> bytes, const std::string& path) {
    if (!checkPictureBytes(bytes, path, kMaxImageSide, kMaxImageBytes)) return false;
    if (!writePictureFile(bytes, path)) return false;
    kd_files_keep();
    return true;
}

void WebImageCodec::loadFitted(const std::string& path, int maxWidth, int maxHeight,
                               FittedDone done) {
    std::optional<std::vector<uint8_t>> bytes = readPictureFile(path, kMaxImageBytes);
    const std::optional<PictureHeader> header =
        bytes ? checkPictureBytes(*bytes, path, kMaxImageSide, kMaxImageBytes) : std::nullopt;
    // Covers both an unreadable file and a refused header. On these early failures done runs
    // before loadFitted() returns, unlike a decode's result, so callers must be ready for both.
    if (!header) {
        done(std::nullopt);
        return;
    }
    if (!pictures_) {
        log("image: refused %s: cannot decode the PNG picture: no browser decoder", path.c_str());
        done(std::nullopt);
        return;
    }
    const auto [width, height] = fittedSize(header->width, header->height, maxWidth, maxHeight);
    // The header was read before the bytes are moved away, and width and height are plain values
    // by now. The callback owns copies of what it needs, as it outlives this call, and it does not
    // touch the codec itself.
    pictures_->decodeFitted(
        std::move(*bytes), width, height,
        [path, done = std::move(done)](std::optional<Image> image, const std::string& why) {
            if (!image)
                log("image: refused %s: cannot decode the PNG picture: %s", path.c_str(),
                    why.c_str());
            done(std::move(image));
        });
}

void WebImageCodec::deliverPending() {
    // Must be called regularly, or finished fitted decodes never reach their callbacks.
    if (pictures_) pictures_->deliverPending();
}

}  // namespace engine
