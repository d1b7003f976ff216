/*
 * Pushes are checked, merged and appended under one mutex, and take() hands the whole batch to the
 * frame by swapping vectors. The list of fingers down outlives a batch, so a finger pressed in one
 * frame can move or end in a later one. The map of newest events holds indices into the queued
 * events, so the two must be emptied together. The private helpers do not lock; push() calls them
 * with the mutex already held.
 */
#include "engine/scene/InputQueue.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

bool isEnd(const InputEvent& e) {
    return e.touch.phase == TouchPhase::Ended || e.touch.phase == TouchPhase::Cancelled;
}

}  // namespace

bool InputQueue::isDown(int id) const {
    return std::find(down_.begin(), down_.end(), id) != down_.end();
}

void InputQueue::append(const InputEvent& event) {
    // The size before the push is the index the event will get. It stays right because events are
    // only added at the end until both containers are emptied. A back key belongs to no finger, so
    // it leaves the map alone.
    if (!event.back) lastOfFinger_[event.touch.id] = events_.size();
    events_.push_back(event);
}

void InputQueue::push(InputEvent e) {
    using Phase = TouchPhase;
    std::lock_guard lock(mutex_);
    if (e.back) {
        if (events_.size() >= kCapacity) {
            ++dropped_;
            return;
        }
        append(e);
        return;
    }
    Vec2& point = e.touch.location;
    // Zeroed before the finiteness test, so a cancel with a NaN location is not refused.
    if (e.touch.phase == Phase::Cancelled) {
        point = {};
    } else if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        ++refused_;
        // The finger has lifted somewhere: its touch ends, but at no point a menu could fire.
        if (e.touch.phase != Phase::Ended) return;
        e.touch.phase = Phase::Cancelled;
        point = {};
    } else {
        point.x = std::clamp(point.x, -kMaxCoordinate, kMaxCoordinate);
        point.y = std::clamp(point.y, -kMaxCoordinate, kMaxCoordinate);
    }
    const int id = e.touch.id;

    if (isEnd(e)) {
        // Only a finger whose begin got in has something to end; then always, past the bound
        // (bounded by the fingers down).
        auto it = std::find(down_.begin(), down_.end(), id);
        if (it == down_.end()) return;
        down_.erase(it);
        append(e);
        return;
    }

    if (e.touch.phase == Phase::Moved) {
        if (!isDown(id)) return;  // its begin was dropped (or never came): nothing to move
        // Merging comes before the capacity test, so a full queue still follows the finger. A
        // queued begin is not overwritten, which keeps the point where the touch started; after a
        // take the finger has no entry, so its next move is appended.
        if (auto last = lastOfFinger_.find(id); last != lastOfFinger_.end()) {
            InputEvent& queued = events_[last->second];
            if (queued.touch.phase == Phase::Moved) {
                queued.touch.location = point;
                queued.fromTop = e.fromTop;
                return;
            }
        }
        if (events_.size() >= kCapacity) {
            ++dropped_;
            return;
        }
        append(e);
        return;
    }

    // Began.
    auto it = std::find(down_.begin(), down_.end(), id);
    // An eviction adds two events, the cancel and the begin, and they get in together or not at
    // all. With 32 fingers down and 254 events queued a new finger fits (254 + 2 = 256); with 255
    // it is dropped and no finger is cancelled.
    const bool evict = it == down_.end() && down_.size() >= kMaxFingers;
    if (events_.size() + (evict ? 2 : 1) > kCapacity) {
        ++dropped_;  // a finger already down goes on as the touch it was
        return;
    }
    if (it != down_.end()) {
        down_.erase(it);  // a second begin ends the first touch of that finger (at delivery)
    } else if (evict) {
        const int oldest = down_.front();
        down_.erase(down_.begin());
        append({Touch(oldest, Phase::Cancelled), false, false});
        ++evicted_;
    }
    down_.push_back(id);
    append(e);
}

void InputQueue::take(std::vector<InputEvent>& out) {
    size_t dropped, refused, evicted, length;
    {
        std::lock_guard lock(mutex_);
        out.clear();
        // The queue gets the caller's emptied buffer in exchange, so the allocations are reused
        // from frame to frame.
        out.swap(events_);
        lastOfFinger_.clear();
        length = out.size();
        dropped = std::exchange(dropped_, 0);
        refused = std::exchange(refused_, 0);
        evicted = std::exchange(evicted_, 0);
    }
    // From here on the lock is released, so building and writing the log line does not hold up a
    // pushing thread.
    if (dropped == 0 && refused == 0 && evicted == 0) {
        inBurst_ = false;
        return;
    }
    if (inBurst_) return;
    inBurst_ = true;
    std::string what;
    auto add = [&](const std::string& part) { what += (what.empty() ? "" : "; ") + part; };
    if (dropped)
        add(std::to_string(dropped) + " events dropped (the queue held " + std::to_string(length) +
            ")");
    if (refused) add(std::to_string(refused) + " touch points refused (not a number)");
    if (evicted)
        add(std::to_string(evicted) + " oldest touches cancelled (more than " +
            std::to_string(kMaxFingers) + " fingers down)");
    log("engine: input flood: %s", what.c_str());
}

size_t InputQueue::size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

void InputQueue::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    lastOfFinger_.clear();
    // With the fingers forgotten, moves and ends of touches begun before the clear are ignored
    // until that finger begins again.
    down_.clear();
    dropped_ = refused_ = evicted_ = 0;
}

}  // namespace engine
