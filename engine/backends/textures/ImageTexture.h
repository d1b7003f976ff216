#pragma once
// A texture over pixels already in memory (labels, downloaded pictures).

#include <string>

#include "engine/services/Image.h"
#include "engine/services/Texture.h"

namespace engine {

class ImageTexture : public Texture {
  public:
    ImageTexture(std::string name, Image image);
    const Image* pixels() override { return &image_; }
    size_t pixelBytes() const override { return image_.rgba.size(); }
    // Takes the new pixels (the size may change).
    bool replacePixels(Image& image) override;

  private:
    void learnOpacity();
    Image image_;
};

}  // namespace engine
