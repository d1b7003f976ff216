#pragma once
// One touch event, the same value from the host that sees the finger to the receiver that
// answers it: which finger, what it did (a cancel stays a cancel all the way) and where.

#include "engine/base/Geometry.h"

namespace engine {

enum class TouchPhase {
    Began,
    Moved,
    Ended,
    // The system took the touch away (Android's ACTION_CANCEL, the page's pointercancel, a
    // window minimised), or the engine did (a finger that began anew, an end at no point, the
    // oldest finger pushed out by the finger limit): it happened nowhere a tap could count.
    Cancelled,
};

struct Touch {
    Touch() = default;
    // As a host sees it: the engine adds the previous and start locations on the way.
    Touch(int id, TouchPhase phase, Vec2 location = {})
        : id(id), phase(phase), location(location) {}

    int id = 0;  // the finger
    TouchPhase phase = TouchPhase::Began;
    // Where it is: in scene points, origin bottom-left, y up (a host may hand the engine its
    // view's pixels instead: Engine::Origin). A cancelled touch is where it was last seen.
    Vec2 location;
    Vec2 previous;       // the location at the touch's event before (the engine fills it in)
    Vec2 startLocation;  // where it began (the engine fills it in)
};

}  // namespace engine
