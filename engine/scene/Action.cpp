/*
 * Turns frame steps into progress for timed actions.
 */
#include "engine/scene/Action.h"

#include <algorithm>

namespace engine {

void Action::start(Node* target) {
    target_ = target;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

double IntervalAction::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kEndSlack >= duration_) {
        done_ = true;
        update(1.0);
        // With a duration of 0.5, reaching 0.52 hands back about 0.02; ending within the slack,
        // just short, gives 0 and not a negative "still running".
        return std::max(0.0, elapsed_ - duration_);
    }
    update(duration_ > 0 ? elapsed_ / duration_ : 1.0);
    return -1;
}

}  // namespace engine
