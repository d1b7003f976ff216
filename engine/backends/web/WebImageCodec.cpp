#include "engine/backends/web/WebImageCodec.h"

#include <emscripten.h>

#include <fstream>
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
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        log("image: cannot read %s", path.c_str());
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<size_t>(size) > kMaxImageBytes) {
        log("image: refused %s: %lld bytes, over the %zu MB limit", path.c_str(),
            static_cast<long long>(size), kMaxImageBytes >> 20);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        log("image: cannot read %s", path.c_str());
        return std::nullopt;
    }
    return decodePackagedPng(bytes, path);
}

std::optional<std::pair<int, int>> WebImageCodec::readSize(const std::string& path) {
    uint8_t head[kPictureHeaderBytes];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    const std::optional<PictureHeader> header = readPictureHeader(head);
    if (!header || header->width <= 0 || header->height <= 0 || header->width > kMaxImageSide ||
        header->height > kMaxImageSide)
        return std::nullopt;
    return std::pair{header->width, header->height};
}

bool WebImageCodec::savePng(const Image& image, const std::string& path, bool colourOnly) {
    if (!writePngWithStb(image, path, colourOnly)) return false;
    kd_files_keep();
    return true;
}

}  // namespace engine
