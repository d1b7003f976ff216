/*
 * Builds the timed changes of a node: small property actions, composites that run other actions,
 * and eases that bend progress, all made through the act:: factories at the end. An action is
 * started on a node and then driven by advance(dt), which gives a negative number while it runs
 * and the unused time once it ends, or, for intervals, by update(t) with t as the progress.
 * Composites pass both kinds of drive down to the actions they own; an ease drives its inner
 * action by update() alone. Start values are read in start(), so start() has to come before either
 * drive.
 */
#include "engine/scene/Actions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Progress outside 0 to 1 is not clamped: elastic eases pass such values on purpose, and the
// result then runs past a or b. The sum is done in double and narrowed once.
float lerp(float a, float b, double t) {
    if (t == 1.0) return b;  // land exactly on the target
    return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

Vec2 lerp(Vec2 a, Vec2 b, double t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// Moves ownership through an unchecked downcast, so the caller must know that the action really is
// an IntervalAction.
IntervalPtr asInterval(ActionPtr a) {
    return IntervalPtr(static_cast<IntervalAction*>(a.release()));
}

// The downcast holds because each interval class here clones to its own type.
IntervalPtr cloneInterval(const IntervalAction& a) {
    return asInterval(a.clone());
}

// --- property actions ---------------------------------------------------------------------------

class MoveTo : public IntervalAction {
  public:
    MoveTo(double d, Vec2 to, bool relative) : IntervalAction(d), to_(to), relative_(relative) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        // Read here and not in the constructor: inside a sequence the steps before this one have
        // moved the node by now.
        from_ = target->position();
        end_ = relative_ ? from_ + to_ : to_;
    }
    void update(double t) override { target_->setPosition(lerp(from_, end_, t)); }
    // Hands on to_ as it was given, not the computed end_, so a relative move starts afresh from
    // wherever the node is. Repeated by Forever, a moveBy of 10 goes 0, 10, 20.
    ActionPtr clone() const override { return std::make_unique<MoveTo>(duration_, to_, relative_); }

  private:
    Vec2 to_, from_, end_;
    bool relative_;
};

// Each axis runs from its own start value to its own target; a uniform scale is the same target
// given twice.
class ScaleTo : public IntervalAction {
  public:
    ScaleTo(double d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        fromX_ = target->scaleX();
        fromY_ = target->scaleY();
    }
    void update(double t) override {
        target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
    }
    ActionPtr clone() const override { return std::make_unique<ScaleTo>(duration_, toX_, toY_); }

  private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

class RotateTo : public IntervalAction {
  public:
    RotateTo(double d, float deg, bool relative)
        : IntervalAction(d), deg_(deg), relative_(relative) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->rotation();
        // Angles are plain numbers with no shortest way round: from a start of 350, a target of 10
        // turns back through 340 degrees.
        end_ = relative_ ? from_ + deg_ : deg_;
    }
    void update(double t) override { target_->setRotation(lerp(from_, end_, t)); }
    ActionPtr clone() const override {
        return std::make_unique<RotateTo>(duration_, deg_, relative_);
    }

  private:
    float deg_, from_ = 0, end_ = 0;
    bool relative_;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(double d, uint8_t to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->opacity();
    }
    void update(double t) override {
        // An ease may overshoot, and a value outside 0 to 255 would not fit a uint8_t. Fading 255
        // to 0 at t = 1.1 gives -25.5, held at 0; fading 0 to 255 at t = 0.5 gives 127.5, rounded
        // to 128.
        const double v = std::clamp(from_ + (static_cast<double>(to_) - from_) * t, 0.0, 255.0);
        target_->setOpacity(t == 1.0 ? to_ : static_cast<uint8_t>(std::lround(v)));
    }
    ActionPtr clone() const override { return std::make_unique<FadeTo>(duration_, to_); }

  private:
    uint8_t to_, from_ = 255;
};

// Changes nothing on the node; its duration alone holds up the sequence around it.
class Delay : public IntervalAction {
  public:
    explicit Delay(double d) : IntervalAction(d) {}
    void update(double) override {}
    ActionPtr clone() const override { return std::make_unique<Delay>(duration_); }
};

// A callback as an interval of no length, so that it can stand among the steps of a sequence or
// under an ease.
class Call : public IntervalAction {
  public:
    explicit Call(std::function<void()> cb) : IntervalAction(0), callback_(std::move(cb)) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        // Arms the callback again, so a restarted action fires once more.
        fired_ = false;
    }
    void update(double) override {
        // Spawn::update() sends 1.0 to a part of no length every time it is called; without this
        // flag the callback would run on each of them.
        if (fired_) return;
        // Set before the call, so an update() reached from inside the callback does not fire it
        // again.
        fired_ = true;
        if (callback_) callback_();  // the node keeps this action alive until the step ends
    }
    ActionPtr clone() const override { return std::make_unique<Call>(callback_); }

  private:
    std::function<void()> callback_;
    bool fired_ = false;
};

// --- composites ---------------------------------------------------------------------------------

double sumDurations(const std::vector<ActionPtr>& steps) {
    // One endless step makes the sum infinite; an empty list gives 0.
    double d = 0;
    for (auto& s : steps)
        d += s->duration();
    return d;
}

double maxDuration(const std::vector<ActionPtr>& parts) {
    double d = 0;
    for (auto& p : parts)
        d = std::max(d, p->duration());
    return d;
}

// The copies are made by clone(), so they carry the settings but not the progress of the
// originals, and need their own start().
std::vector<ActionPtr> cloneAll(const std::vector<ActionPtr>& v) {
    std::vector<ActionPtr> out;
    out.reserve(v.size());
    for (auto& a : v)
        out.push_back(a->clone());
    return out;
}

// Runs its steps one after another. index_ is the current step, stepStarted_ tells whether it has
// had its start(), and stepBegin_ is the sum of the durations before it.
class Sequence : public IntervalAction {
  public:
    // The base is initialised first, so the durations are summed before the vector is moved away.
    explicit Sequence(std::vector<ActionPtr> steps)
        : IntervalAction(sumDurations(steps)), steps_(std::move(steps)) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        index_ = 0;
        stepStarted_ = false;
        stepBegin_ = 0;
    }
    // Left-over time of a finished step goes into the next one, so the chain ends at the sum.
    double advance(double dt) override {
        if (done_) return dt;
        elapsed_ += dt;
        double left = dt;
        while (index_ < steps_.size()) {
            Action* step = steps_[index_].get();
            // A step starts when its turn comes, not with the sequence, so it sees the node as the
            // steps before it left it.
            if (!stepStarted_) {
                stepStarted_ = true;
                step->start(target_);
            }
            const double r = step->advance(left);
            // A callback in the step may have stopped this very action. That is looked at before
            // the result is used, so no later step starts.
            if (target_->currentActionStopped()) return -1;
            if (r < 0) return -1;
            // With dt = 0.7 and a first step of 0.5 s, 0.2 is left and the second step gets it in
            // the same call.
            left = r;
            stepBegin_ += step->duration();
            ++index_;
            stepStarted_ = false;
        }
        done_ = true;
        return left;
    }
    // Only eases drive a sequence by progress: steps before the point finish, later ones wait.
    void update(double t) override {
        // The point in seconds along the chain. With steps of 1 s and 2 s, t = 0.5 gives 1.5: the
        // first step is brought to 1.0, and the second gets (1.5 - 1) / 2 = 0.25.
        const double at = t * duration_;
        while (index_ < steps_.size()) {
            Action* step = steps_[index_].get();
            if (!stepStarted_) {
                stepStarted_ = true;
                step->start(target_);
            }
            const double d = step->duration();
            auto* interval = dynamic_cast<IntervalAction*>(step);
            // The slack lets a step finish when rounding leaves the point a hair short of its end.
            // A step that is no interval has no update() to call, so the null test also keeps it
            // away from the lines below.
            if (at + IntervalAction::kEndSlack < stepBegin_ + d || !interval) {
                // Progress may fall back under a bounce or elastic ease. Finished steps are not
                // reopened, and the current one is held at its beginning.
                const double local = d > 0 ? std::max(0.0, (at - stepBegin_) / d) : 1.0;
                if (interval) interval->update(local);
                return;
            }
            interval->update(1.0);
            if (target_->currentActionStopped()) return;
            stepBegin_ += d;
            ++index_;
            stepStarted_ = false;
        }
    }
    ActionPtr clone() const override { return std::make_unique<Sequence>(cloneAll(steps_)); }

  private:
    std::vector<ActionPtr> steps_;
    size_t index_ = 0;
    bool stepStarted_ = false;
    double stepBegin_ = 0;
};

// Runs its parts side by side and lasts as long as the longest. finished_ has one flag for each
// part.
class Spawn : public IntervalAction {
  public:
    // finished_ takes its size from the member parts_, so parts_ must stay declared before it.
    explicit Spawn(std::vector<ActionPtr> parts)
        : IntervalAction(maxDuration(parts)),
          parts_(std::move(parts)),
          finished_(parts_.size(), false) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        std::fill(finished_.begin(), finished_.end(), false);
        // All parts start together, so each reads the node before any of them has been advanced.
        for (auto& p : parts_) {
            p->start(target);
            if (target_->currentActionStopped()) return;
        }
    }
    double advance(double dt) override {
        if (done_) return dt;
        elapsed_ += dt;
        bool all = true;
        for (size_t i = 0; i < parts_.size(); ++i) {
            // A part that has ended is not advanced again while the longer ones run on.
            if (finished_[i]) continue;
            if (parts_[i]->advance(dt) >= 0)
                finished_[i] = true;
            else
                all = false;
            if (target_->currentActionStopped()) return -1;
        }
        if (!all) return -1;
        done_ = true;
        // The time left over is counted from the longest part: parts of 1 s and 2 s with 2.1 s
        // elapsed leave 0.1 for what follows.
        return std::max(0.0, elapsed_ - duration_);
    }
    void update(double t) override {
        const double at = t * duration_;
        for (auto& p : parts_) {
            auto* interval = dynamic_cast<IntervalAction*>(p.get());
            if (!interval) continue;
            const double d = interval->duration();
            // Progress is rescaled to each part's own length. With parts of 1 s and 2 s, t = 0.75
            // is 1.5 s: the short part is held at 1.0 and the long one gets 0.75.
            interval->update(d > 0 ? std::min(1.0, at / d) : 1.0);
            if (target_->currentActionStopped()) return;
        }
    }
    ActionPtr clone() const override { return std::make_unique<Spawn>(cloneAll(parts_)); }

  private:
    std::vector<ActionPtr> parts_;
    std::vector<bool> finished_;
};

// Repeats an action without end. proto_ is a pattern that is not started itself; each round runs
// on a fresh clone of it, so start values are read anew.
class Forever : public Action {
  public:
    explicit Forever(ActionPtr proto) : proto_(std::move(proto)) {}
    void start(Node* target) override {
        Action::start(target);
        current_ = proto_->clone();
        current_->start(target);
    }
    double advance(double dt) override {
        for (;;) {
            const double r = current_->advance(dt);
            // The stop is checked before current_ is replaced, so a round that stopped the action
            // is not followed by another.
            if (r < 0 || target_->currentActionStopped()) return -1;
            current_ = proto_->clone();
            current_->start(target_);
            // A round that takes no time runs once a frame instead of looping here for ever.
            if (current_->duration() <= 0 || target_->currentActionStopped()) return -1;
            // Left-over time goes into the new round, so the rhythm does not drift with the frame
            // length. One long frame may run through several short rounds.
            dt = r;
        }
    }
    bool done() const override { return false; }
    // Makes the duration of a sequence or spawn that holds this action infinite too.
    double duration() const override { return std::numeric_limits<double>::infinity(); }
    ActionPtr clone() const override { return std::make_unique<Forever>(proto_->clone()); }

  private:
    ActionPtr proto_;
    ActionPtr current_;
};

// --- eases --------------------------------------------------------------------------------------

double bounceOutCurve(double t) {
    // Four arcs of one parabola, each shifted to its own centre and lifted so that neighbours meet
    // at 1. At t = 0.5 the second arc applies: t becomes -0.125 / 2.75, and the result is 0.015625
    // + 0.75 = 0.765625.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

enum class EaseKind { BounceIn, BounceOut, BounceInOut, ElasticIn, ElasticOut, ElasticInOut };

// Maps linear progress to eased progress. The period is read by the elastic kinds alone, which
// divide by it, so it must not be zero.
double ease(EaseKind kind, double t, double period) {
    constexpr double kTwoPi = 2 * M_PI;
    switch (kind) {
        case EaseKind::BounceIn:
            return 1 - bounceOutCurve(1 - t);
        case EaseKind::BounceOut:
            return bounceOutCurve(t);
        case EaseKind::BounceInOut:
            // Each half squeezes a whole curve into half the range: t = 0.25 gives (1 - 0.765625)
            // * 0.5, about 0.117.
            return t < 0.5 ? (1 - bounceOutCurve(1 - 2 * t)) * 0.5
                           : bounceOutCurve(2 * t - 1) * 0.5 + 0.5;
        case EaseKind::ElasticIn: {
            // The formula misses 0 by a small remainder at the start, so the ends are returned as
            // they are.
            if (t <= 0 || t >= 1) return t;
            const double s = period / 4;
            const double u = t - 1;
            return -std::pow(2, 10 * u) * std::sin((u - s) * kTwoPi / period);
        }
        case EaseKind::ElasticOut: {
            if (t <= 0 || t >= 1) return t;
            const double s = period / 4;
            // Overshoots before it settles: with a period of 0.3, t = 0.15 gives 2^-1.5 * 1 + 1,
            // about 1.35, so a move from 0 to 100 is near 135 then.
            return std::pow(2, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
        }
        case EaseKind::ElasticInOut: {
            if (t <= 0 || t >= 1) return t;
            const double s = period / 4;
            // Stretches t to -1..1. The two branches meet at u = 0, where both give 0.5.
            const double u = t * 2 - 1;
            if (u < 0) return -0.5 * std::pow(2, 10 * u) * std::sin((u - s) * kTwoPi / period);
            return std::pow(2, -10 * u) * std::sin((u - s) * kTwoPi / period) * 0.5 + 1;
        }
    }
    return t;
}

// Takes over the duration of the inner action and keeps the time itself; the inner action sees
// bent progress and does not count time.
class Ease : public IntervalAction {
  public:
    Ease(EaseKind kind, IntervalPtr inner, double period)
        : IntervalAction(inner->duration()),
          kind_(kind),
          inner_(std::move(inner)),
          period_(period) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        inner_->start(target);
    }
    // The end is passed as exactly 1.0 and not through the curve, because the actions test for t
    // == 1.0 to land on their targets.
    void update(double t) override { inner_->update(t >= 1.0 ? 1.0 : ease(kind_, t, period_)); }
    ActionPtr clone() const override {
        return std::make_unique<Ease>(kind_, cloneInterval(*inner_), period_);
    }

  private:
    EaseKind kind_;
    IntervalPtr inner_;
    double period_;
};

// The one way the factories build an Ease: its constructor reads inner->duration(), so a null must
// be replaced before that.
IntervalPtr makeEase(EaseKind kind, IntervalPtr inner, double period) {
    if (!inner) {
        log("ease: null action; using an empty delay");
        inner = act::delay(0);
    }
    // Keeps the elastic curves from dividing by zero. The bounce factories pass 0 and end up here
    // too, but their curves do not use the period.
    if (period <= 0) period = 0.3;
    return std::make_unique<Ease>(kind, std::move(inner), period);
}

// Composites use their children without a null check, so nulls are taken out here. The order of
// the rest is kept, and one line is logged however many were dropped.
std::vector<ActionPtr> dropNulls(std::vector<ActionPtr> v, const char* what) {
    const size_t before = v.size();
    std::erase_if(v, [](const ActionPtr& a) { return !a; });
    if (v.size() != before) log("%s: null step ignored", what);
    return v;
}

}  // namespace

namespace act {

IntervalPtr moveTo(double d, Vec2 to) {
    return std::make_unique<MoveTo>(d, to, false);
}
IntervalPtr moveBy(double d, Vec2 delta) {
    return std::make_unique<MoveTo>(d, delta, true);
}
IntervalPtr scaleTo(double d, float s) {
    return std::make_unique<ScaleTo>(d, s, s);
}
IntervalPtr scaleTo(double d, float sx, float sy) {
    return std::make_unique<ScaleTo>(d, sx, sy);
}
IntervalPtr rotateTo(double d, float deg) {
    return std::make_unique<RotateTo>(d, deg, false);
}
IntervalPtr rotateBy(double d, float deg) {
    return std::make_unique<RotateTo>(d, deg, true);
}
// Fades from the opacity the node has at the start, which need not be 0.
IntervalPtr fadeIn(double d) {
    return std::make_unique<FadeTo>(d, 255);
}
IntervalPtr fadeOut(double d) {
    return std::make_unique<FadeTo>(d, 0);
}
IntervalPtr fadeTo(double d, uint8_t opacity) {
    return std::make_unique<FadeTo>(d, opacity);
}
IntervalPtr delay(double d) {
    return std::make_unique<Delay>(d);
}
// An empty function is allowed; the action then does nothing.
IntervalPtr call(std::function<void()> cb) {
    return std::make_unique<Call>(std::move(cb));
}
// With no steps left the sequence has no length and ends at its first advance(), giving back all
// the time.
IntervalPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_unique<Sequence>(dropNulls(std::move(steps), "sequence"));
}
IntervalPtr spawn(std::vector<ActionPtr> parts) {
    return std::make_unique<Spawn>(dropNulls(std::move(parts), "spawn"));
}
ActionPtr forever(ActionPtr action) {
    if (!action) {
        log("forever: null action; using an empty delay");
        // A delay of no length is a round that takes no time, so it runs once a frame.
        action = delay(0);
    }
    return std::make_unique<Forever>(std::move(action));
}

IntervalPtr bounceIn(IntervalPtr inner) {
    return makeEase(EaseKind::BounceIn, std::move(inner), 0);
}
IntervalPtr bounceOut(IntervalPtr inner) {
    return makeEase(EaseKind::BounceOut, std::move(inner), 0);
}
IntervalPtr bounceInOut(IntervalPtr inner) {
    return makeEase(EaseKind::BounceInOut, std::move(inner), 0);
}
IntervalPtr elasticIn(IntervalPtr inner, float period) {
    return makeEase(EaseKind::ElasticIn, std::move(inner), period);
}
IntervalPtr elasticOut(IntervalPtr inner, float period) {
    return makeEase(EaseKind::ElasticOut, std::move(inner), period);
}
IntervalPtr elasticInOut(IntervalPtr inner, float period) {
    return makeEase(EaseKind::ElasticInOut, std::move(inner), period);
}

}  // namespace act
}  // namespace engine
