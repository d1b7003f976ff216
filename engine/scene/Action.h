#pragma once
// Timed changes of a node. "To" actions take their start value when they start. A sequence
// carries left-over time into its next step, so a chain ends at the exact sum of its durations.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Node;

class Action {
  public:
    virtual ~Action() = default;
    // Called once before the first step, with the node it runs on.
    virtual void start(Node* target);
    // Advances by dt seconds; returns the time left over once the action has finished (>= 0),
    // or a negative value while it is still running.
    virtual double advance(double dt) = 0;
    virtual bool done() const = 0;
    virtual double duration() const = 0;
    // A fresh copy in its initial state (repeat and sequences restart their parts with it).
    virtual std::unique_ptr<Action> clone() const = 0;
    Node* target() const { return target_; }

  protected:
    Node* target_ = nullptr;
};

// An action over a fixed duration, driven by progress t in 0..1.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double duration) : duration_(duration) {}
    void start(Node* target) override;
    double advance(double dt) override;
    bool done() const override { return done_; }
    double duration() const override { return duration_; }
    // Sets the state at progress t (0 at the start, 1 at the end; eases may go past 0..1).
    virtual void update(double t) = 0;

  protected:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

using ActionPtr = std::unique_ptr<Action>;
using IntervalPtr = std::unique_ptr<IntervalAction>;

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
