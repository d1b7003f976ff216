#pragma once
// A scene change's fade through a colour: in its first half the outgoing scene under a colour
// that thickens, in its second the incoming one under a colour that thins.

#include <cstdint>

#include "engine/base/Geometry.h"

namespace engine {

class DrawList;
class Scene;

struct Transition {
    double duration = 0;    // seconds; 0 = cut
    Color3 color{0, 0, 0};  // fade through this colour
};

class Fade {
  public:
    // The fade begins in frame `frame` and advances from the next one.
    void start(const Transition& transition, uint64_t frame);
    // One frame's time `dt` of frame `frame`; true when the fade is over.
    bool advance(double dt, uint64_t frame);
    const Transition& transition() const { return transition_; }
    // Either scene may be null. The colour covers the window.
    void draw(DrawList& list, Scene* outgoing, Scene* incoming, Size window) const;

  private:
    Transition transition_;
    double elapsed_ = 0;
    uint64_t startFrame_ = 0;
};

}  // namespace engine
