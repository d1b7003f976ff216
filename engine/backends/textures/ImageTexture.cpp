/*
 * Keeps a texture's size and opacity in step with the pixels it owns, at creation and at
 * replacement.
 */
#include "engine/backends/textures/ImageTexture.h"

#include <utility>

#include "engine/backends/textures/Opacity.h"

namespace engine {

ImageTexture::ImageTexture(std::string name, Image image)
    : Texture(std::move(name), image.width, image.height), image_(std::move(image)) {
    learnOpacity();
}

bool ImageTexture::replacePixels(Image& image) {
    image_ = std::move(image);
    // The size goes first, because learnOpacity() measures against width() and height().
    setSize(image_.width, image_.height);
    learnOpacity();
    touch();
    return true;
}

void ImageTexture::learnOpacity() {
    const Opacity o = opacityOf(image_, width(), height());
    setOpacity(o.opaque, o.opaqueArea, o.inkArea);
}

}  // namespace engine
