#pragma once
// Picture decoding and PNG writing on SDL2_image.

#include "engine/services/Image.h"

namespace engine {

class SdlImageCodec final : public ImageCodec {
  public:
    SdlImageCodec();
    ~SdlImageCodec() override;
    SdlImageCodec(const SdlImageCodec&) = delete;
    SdlImageCodec& operator=(const SdlImageCodec&) = delete;

    // PNG, JPEG, GIF or BMP, told apart by their bytes. Pictures over kMaxImageSide on a side or
    // kMaxImageBytes of data are refused with a log line before anything is decoded; so are
    // formats whose size cannot be read first.
    std::optional<Image> decode(std::span<const uint8_t> bytes) override;
    std::optional<Image> load(const std::string& path) override;
    std::optional<std::pair<int, int>> readSize(const std::string& path) override;
    // Written to a temporary file beside `path` and renamed over it, so a reader never sees half
    // a picture.
    bool savePng(const Image& image, const std::string& path, bool colourOnly) override;
};

}  // namespace engine
