#pragma once
// The picture codec of the web build. PNG only, as natively: every picture is checked by its
// signature and its header's size before any decoder sees it. Picture files (the packaged
// assets, the promo picture this codec saved) decode with stb_image; pictures from memory are
// downloads, whose pixels the browser's own decoder made (BrowserPictures) as they arrived.
// Pictures are written with stb_image_write, and the page is told to keep the written file
// (the writable folder is kept in the browser's IndexedDB between visits).

#include <memory>

#include "engine/services/Image.h"

namespace engine {

class BrowserPictures;

class WebImageCodec final : public ImageCodec {
  public:
    explicit WebImageCodec(std::shared_ptr<BrowserPictures> pictures);

    std::optional<Image> decode(std::span<const uint8_t> bytes) override;
    std::optional<Image> load(const std::string& path) override;
    std::optional<std::pair<int, int>> readSize(const std::string& path) override;
    bool savePng(const Image& image, const std::string& path, bool colourOnly) override;

  private:
    std::shared_ptr<BrowserPictures> pictures_;
};

}  // namespace engine
