#pragma once
// The picture codec of the web build. PNG only, as natively: every picture is checked by its
// signature and its header's size before any decoder sees it. Picture files the game draws at
// their size (the packaged assets) decode with stb_image. What comes from outside goes to the
// browser's own decoder (BrowserPictures), apart from the main thread: a download is checked
// as it arrives, and a picture file shown small (the saved promo picture) is decoded straight
// to the size it is shown at, its pixels handed over from a later frame. A downloaded picture
// is saved as the bytes that came, and the page is told to keep the written file (the writable
// folder is kept in the browser's IndexedDB between visits).

#include <memory>

#include "engine/services/Image.h"

namespace engine {

class BrowserPictures;

class WebImageCodec final : public ImageCodec {
  public:
    explicit WebImageCodec(std::shared_ptr<BrowserPictures> pictures);

    // Refused with a log line: bytes in memory come from outside, which stb_image is not made
    // for, and the browser's decoder cannot answer within the call (check them, save them and
    // show them with loadFitted).
    std::optional<Image> decode(std::span<const uint8_t> bytes) override;
    std::optional<Image> load(const std::string& path) override;
    std::optional<std::pair<int, int>> readSize(const std::string& path) override;
    bool savePng(const Image& image, const std::string& path, bool colourOnly) override;
    // The browser's verdict on exactly these bytes (decoded when they were downloaded).
    bool check(std::span<const uint8_t> bytes) override;
    bool savePicture(std::span<const uint8_t> bytes, const std::string& path) override;
    // A file that cannot be read or is no picture within the limits answers at once; one that
    // is, from a later frame, once the browser has decoded it.
    void loadFitted(const std::string& path, int maxWidth, int maxHeight, FittedDone done) override;
    void deliverPending() override;

  private:
    std::shared_ptr<BrowserPictures> pictures_;
};

}  // namespace engine
