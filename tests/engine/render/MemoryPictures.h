#pragma once
// Pictures for render tests with no image library: each is written as a PNG file, so the texture
// cache reads its size from the header as it does for the game's files, and "decoded" from the
// pixels kept here, counting every decoding.

#include <map>
#include <optional>
#include <span>
#include <string>

#include "engine/services/Image.h"
#include "tests/support/Png.h"

namespace engine::test {

class MemoryPictures : public ImageCodec {
  public:
    // Writes `path` and keeps its pixels; false if the file cannot be written.
    bool add(const std::string& path, const Image& image) {
        images_[path] = image;
        return testhost::writePng(path, image.width, image.height, image.rgba);
    }
    std::optional<Image> decode(std::span<const uint8_t>) override { return std::nullopt; }
    std::optional<Image> load(const std::string& path) override {
        auto it = images_.find(path);
        if (it == images_.end()) return std::nullopt;
        ++decodings[path];
        return it->second;
    }
    std::optional<std::pair<int, int>> readSize(const std::string& path) override {
        auto it = images_.find(path);
        if (it == images_.end()) return std::nullopt;
        return std::pair{it->second.width, it->second.height};
    }
    bool savePng(const Image&, const std::string&, bool) override { return false; }
    bool check(std::span<const uint8_t>) override { return false; }
    bool savePicture(std::span<const uint8_t>, const std::string&) override { return false; }
    // The kept pixels as they are: the render tests ask for no smaller ones.
    void loadFitted(const std::string& path, int, int, FittedDone done) override {
        done(load(path));
    }

    std::map<std::string, int> decodings;

  private:
    std::map<std::string, Image> images_;
};

}  // namespace engine::test
