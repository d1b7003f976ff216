#pragma once
// The picture codec: PNG only, read and written with libspng. Every picture the game reads (its
// own assets, downloaded ones) and writes (screenshots) goes through it; a downloaded picture is
// checked here and saved as the bytes that came.

#include "engine/services/Image.h"

namespace engine {

class PngCodec final : public ImageCodec {
  public:
    // Bytes that are not a PNG are refused by their signature before any decoder sees them;
    // pictures over kMaxImageSide on a side or kMaxImageBytes of data are refused before
    // anything is decoded. One log line says why.
    std::optional<Image> decode(std::span<const uint8_t> bytes) override;
    // Files over kMaxImageBytes are refused unread.
    std::optional<Image> load(const std::string& path) override;
    // From the PNG header alone; nullopt (no log line) when the file is no PNG or its size is one
    // the decoder would refuse.
    std::optional<std::pair<int, int>> readSize(const std::string& path) override;
    // Written to a temporary file beside `path` and renamed over it, so a reader never sees half
    // a picture.
    bool savePng(const Image& image, const std::string& path, bool colourOnly) override;
    // Decodes the whole picture row by row into one pixel, so nothing of its size is held.
    bool check(std::span<const uint8_t> bytes) override;
    bool savePicture(std::span<const uint8_t> bytes, const std::string& path) override;
    // Decoded and reduced at once, within the call (decodePngFitted).
    void loadFitted(const std::string& path, int maxWidth, int maxHeight, FittedDone done) override;
};

}  // namespace engine
