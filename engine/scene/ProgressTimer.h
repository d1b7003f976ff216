#pragma once
// A bar that shows part of a sprite: the visible part grows from the midpoint along the axes of
// the change rate as the percentage goes from 0 to 100.

#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
  public:
    enum class Type { Bar };
    static ProgressTimer* create(Sprite* sprite) { return make<ProgressTimer>(sprite); }
    ProgressTimer() { setAnchor({0.5f, 0.5f}); }
    bool init(Sprite* sprite);
    const char* typeName() const override { return "ProgressTimer"; }

    void setType(Type t) { type_ = t; }
    Type type() const { return type_; }
    // Where the bar starts, in 0..1 of the sprite (0,0 = grows from the left/bottom).
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 midpoint() const { return midpoint_; }
    // Which axes grow: (1, 0) horizontal only.
    void setBarChangeRate(Vec2 r) { changeRate_ = r; }
    Vec2 barChangeRate() const { return changeRate_; }
    // Clamped to 0..100.
    void setPercentage(float p);
    float percentage() const { return percentage_; }
    Sprite* sprite() const { return sprite_.get(); }
    void dump(Json& out) const override;  // image = the sprite's picture

  protected:
    void draw(DrawList& list, const Affine& nodeToWorld) override;

  private:
    Ref<Sprite> sprite_;
    Type type_ = Type::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine
