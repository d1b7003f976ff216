#pragma once
// A timed change of a node, as the node runs it: started once with its target, then advanced
// frame by frame until done. The actions themselves are made in Actions.h.

#include <memory>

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
    // Frame steps are 1/60 s added up in double: an action of 0.5 s ends on frame 30, not 31.
    static constexpr double kEndSlack = 1e-9;

  protected:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

using ActionPtr = std::unique_ptr<Action>;
using IntervalPtr = std::unique_ptr<IntervalAction>;

}  // namespace engine
