#pragma once
// Decoded pictures and the codec service that makes them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// Limits for pictures from untrusted bytes (downloads): larger ones are refused with a log line.
inline constexpr int kMaxImageSide = 4096;
inline constexpr size_t kMaxImageBytes = 16u * 1024u * 1024u;

// The size of a width x height picture made to fit within maxWidth x maxHeight: its shape kept,
// never enlarged, at least 1 x 1.
inline std::pair<int, int> fittedSize(int width, int height, int maxWidth, int maxHeight) {
    if (width <= 0 || height <= 0) return {0, 0};
    const double scale = std::min({1.0, static_cast<double>(std::max(maxWidth, 1)) / width,
                                   static_cast<double>(std::max(maxHeight, 1)) / height});
    return {std::clamp(static_cast<int>(std::lround(width * scale)), 1, width),
            std::clamp(static_cast<int>(std::lround(height * scale)), 1, height)};
}

class ImageCodec {
  public:
    // Pixels of a picture file made to fit (loadFitted), or nullopt after a log line.
    using FittedDone = std::function<void(std::optional<Image>)>;

    virtual ~ImageCodec() = default;
    // Decodes PNG, JPEG, GIF, BMP, ... with the format detected from the bytes.
    virtual std::optional<Image> decode(std::span<const uint8_t> bytes) = 0;
    virtual std::optional<Image> load(const std::string& path) = 0;
    // Reads only the picture's size (for layout without decoding); nullopt if unreadable.
    virtual std::optional<std::pair<int, int>> readSize(const std::string& path) = 0;
    // Writes a PNG; with colourOnly the alpha channel is dropped (RGB PNG).
    virtual bool savePng(const Image& image, const std::string& path, bool colourOnly) = 0;

    // Checks picture bytes from outside (a download) as decode() would, keeping no pixels: the
    // signature and the size limits before anything is decoded, then the whole picture
    // decoded. False, with one log line saying why, when they are refused.
    virtual bool check(std::span<const uint8_t> bytes) = 0;
    // Writes picture bytes exactly as they are (no decoding, no encoding) to `path`, through a
    // temporary file renamed over it so a reader never sees half a picture. Bytes that do not
    // start as a picture within the size limits are not written. False, with a log line.
    virtual bool savePicture(std::span<const uint8_t> bytes, const std::string& path) = 0;
    // Decodes a picture file to fittedSize(its size, maxWidth, maxHeight), each pixel the
    // average of those it covers: a picture shown small holds no more pixels than it shows.
    // `done` runs on the main thread, within this call where decoding is quick enough to wait
    // for, else from a later frame (deliverPending) once a decoder off the main thread is done.
    virtual void loadFitted(const std::string& path, int maxWidth, int maxHeight,
                            FittedDone done) = 0;
    // Runs the `done` of every loadFitted that has finished since; the engine calls it once a
    // frame.
    virtual void deliverPending() {}
};

}  // namespace engine
