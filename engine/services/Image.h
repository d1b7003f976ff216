#pragma once
// Decoded pictures and the codec service that makes them.

#include <cstddef>
#include <cstdint>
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

class ImageCodec {
  public:
    virtual ~ImageCodec() = default;
    // Decodes PNG, JPEG, GIF, BMP, ... with the format detected from the bytes.
    virtual std::optional<Image> decode(std::span<const uint8_t> bytes) = 0;
    virtual std::optional<Image> load(const std::string& path) = 0;
    // Reads only the picture's size (for layout without decoding); nullopt if unreadable.
    virtual std::optional<std::pair<int, int>> readSize(const std::string& path) = 0;
    // Writes a PNG; with colourOnly the alpha channel is dropped (RGB PNG).
    virtual bool savePng(const Image& image, const std::string& path, bool colourOnly) = 0;
};

}  // namespace engine
