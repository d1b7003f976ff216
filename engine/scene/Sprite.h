#pragma once
// A picture by file name, through the texture cache.

#include <memory>
#include <string>

#include "engine/base/DrawList.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

class Sprite : public Node {
  public:
    // Null, with a log line, when the picture cannot be loaded from the context's texture
    // cache.
    static Sprite* create(Context& context, const std::string& file) {
        return make<Sprite>(context, file);
    }
    static Sprite* create(std::shared_ptr<Texture> texture) { return make<Sprite>(texture); }
    // Centre anchor from construction, so subclasses with their own init() keep it.
    Sprite() { setAnchor({0.5f, 0.5f}); }
    bool init(Context& context, const std::string& file);
    bool init(std::shared_ptr<Texture> texture);
    const char* typeName() const override { return "Sprite"; }

    // Swaps the picture but keeps the content size and texture rectangle (pictures swapped so
    // are of equal size). A picture by file name comes through the sprite's context.
    void setTexture(const std::string& file);
    void setTexture(std::shared_ptr<Texture> texture);
    // Sets picture, texture rectangle and content size from the new texture.
    void setTextureAndSize(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // The file name the sprite was last given (for dumps and tests).
    const std::string& imageName() const { return imageName_; }
    // In texture pixels, origin top-left.
    Rect textureRect() const { return textureRect_; }
    void setTextureRect(Rect r);
    void setBlend(Blend b) { blend_ = b; }
    void setFlipX(bool f) { flipX_ = f; }
    void dump(Json& out) const override;

  protected:
    void draw(DrawList& list, const Affine& nodeToWorld) override;

  private:
    std::shared_ptr<Texture> texture_;
    std::string imageName_;
    Rect textureRect_;
    Blend blend_ = Blend::Alpha;
    bool flipX_ = false;
};

}  // namespace engine
