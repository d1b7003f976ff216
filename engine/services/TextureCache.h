#pragma once
// Pictures by file name, loaded once, and textures over pixels already in memory (labels,
// downloaded pictures).

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/services/Image.h"
#include "engine/services/Texture.h"

namespace engine {

class TextureCache {
  public:
    virtual ~TextureCache() = default;
    // Resolves a file name against the assets folder (or an absolute path). Null, with one log
    // line, when the file does not exist or is not a picture.
    virtual std::shared_ptr<Texture> load(const std::string& file) = 0;
    // Wraps decoded pixels as a texture under a key that load() then finds.
    virtual std::shared_ptr<Texture> fromImage(const std::string& key, Image image) = 0;
    // Wraps decoded pixels as a texture of their own, not kept under any name (a picture whose
    // file may change under the same name, a label's text). Null, with a log line, for empty
    // or inconsistent pixels.
    virtual std::shared_ptr<Texture> makeTexture(const std::string& name, Image image) = 0;
    // The window the pictures are drawn into, from the host at native-init: its size in points
    // and the pixels a point covers each way. A cache with variants of its pictures (drawn for
    // a shape of window, or at a higher density) draws those made for it from then on; every
    // variant keeps the picture's size in points, so nothing but the pixels changes.
    virtual void setWindow(Size /*points*/, float /*pixelsPerPoint*/) {}
    // The language of the words the game shows ("de", "pt-BR"), from the engine whenever it
    // takes up another. A cache with pictures of words drawn in that language loads those from
    // then on; a texture already loaded stays as it is for whoever holds it.
    virtual void setLanguage(const std::string& /*language*/) {}
    virtual void clear() = 0;
};

}  // namespace engine
