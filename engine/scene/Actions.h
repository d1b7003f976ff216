#pragma once
// Timed changes of a node. "To" actions take their start value when they start. A sequence
// carries left-over time into its next step, so a chain ends at the exact sum of its durations.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"

namespace engine {

// Factories. Durations in seconds.
namespace act {
IntervalPtr moveTo(double duration, Vec2 to);
IntervalPtr moveBy(double duration, Vec2 delta);
IntervalPtr scaleTo(double duration, float scale);
IntervalPtr scaleTo(double duration, float scaleX, float scaleY);
IntervalPtr rotateTo(double duration, float degrees);
IntervalPtr rotateBy(double duration, float degrees);
IntervalPtr fadeIn(double duration);
IntervalPtr fadeOut(double duration);
IntervalPtr fadeTo(double duration, uint8_t opacity);
IntervalPtr delay(double duration);
// Runs the callback once, taking no time.
IntervalPtr call(std::function<void()> callback);
IntervalPtr sequence(std::vector<ActionPtr> steps);
IntervalPtr spawn(std::vector<ActionPtr> parts);
ActionPtr forever(ActionPtr action);

// Eases over an interval action.
IntervalPtr bounceIn(IntervalPtr inner);
IntervalPtr bounceOut(IntervalPtr inner);
IntervalPtr bounceInOut(IntervalPtr inner);
IntervalPtr elasticIn(IntervalPtr inner, float period = 0.3f);
IntervalPtr elasticOut(IntervalPtr inner, float period = 0.3f);
IntervalPtr elasticInOut(IntervalPtr inner, float period = 0.3f);

// Convenience: sequence(a, b, c) and spawn(a, b) from any mix of action pointers.
template <class... A>
IntervalPtr sequence(A&&... steps) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(steps)), ...);
    return sequence(std::move(v));
}
template <class... A>
IntervalPtr spawn(A&&... parts) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(parts)), ...);
    return spawn(std::move(v));
}
}  // namespace act

}  // namespace engine
