#pragma once
// Pictures by file name, loaded once, and textures over pixels already in memory (labels,
// downloaded pictures).

#include <memory>
#include <string>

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
    virtual void clear() = 0;
};

}  // namespace engine
