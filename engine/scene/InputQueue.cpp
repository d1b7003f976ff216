/*
 * Collects input events under a mutex and hands them over in one batch. Each push first settles
 * the event's point, then checks its finger against down_, and only then queues, merges or drops
 * it. The list down_ outlives a take, since a touch may span many batches, while lastOfFinger_
 * holds indices into the current batch and is emptied with it.
 */
#include "engine/scene/InputQueue.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

bool isEnd(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::Ended || kind == InputEvent::Kind::Cancelled;
}

}  // namespace

bool InputQueue::isDown(int id) const {
    return std::find(down_.begin(), down_.end(), id) != down_.end();
}

void InputQueue::append(const InputEvent& event) {
    // The index is read before the push, so it is the slot the event is about to fill. A back key
    // belongs to no finger and is left out, so moves on both sides of it still merge.
    if (event.kind != InputEvent::Kind::Back) lastOfFinger_[event.id] = events_.size();
    events_.push_back(event);
}

void InputQueue::push(InputEvent e) {
    using Kind = InputEvent::Kind;
    std::lock_guard lock(mutex_);
    if (e.kind == Kind::Back) {
        if (events_.size() >= kCapacity) {
            ++dropped_;
            return;
        }
        append(e);
        return;
    }
    if (e.kind == Kind::Cancelled) {
        // A cancel has no position of its own, so its point is zeroed and never counts as refused.
        e.point = {};
    } else if (!std::isfinite(e.point.x) || !std::isfinite(e.point.y)) {
        ++refused_;
        // The finger has lifted somewhere: its touch ends, but at no point a menu could fire.
        if (e.kind != Kind::Ended) return;
        e.kind = Kind::Cancelled;
        e.point = {};
    } else {
        e.point.x = std::clamp(e.point.x, -kMaxCoordinate, kMaxCoordinate);
        e.point.y = std::clamp(e.point.y, -kMaxCoordinate, kMaxCoordinate);
    }

    if (isEnd(e.kind)) {
        // Only a finger whose begin got in has something to end; then always, past the bound
        // (bounded by the fingers down).
        auto it = std::find(down_.begin(), down_.end(), e.id);
        if (it == down_.end()) return;
        down_.erase(it);
        append(e);
        return;
    }

    if (e.kind == Kind::Moved) {
        if (!isDown(e.id)) return;  // its begin was dropped (or never came): nothing to move
        if (auto last = lastOfFinger_.find(e.id); last != lastOfFinger_.end()) {
            // The merged move keeps its old place in the queue. Began, Moved (1,1), Moved (5,5)
            // leaves two events, the second at (5,5).
            InputEvent& queued = events_[last->second];
            if (queued.kind == Kind::Moved) {
                queued.point = e.point;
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
    auto it = std::find(down_.begin(), down_.end(), e.id);
    const bool evict = it == down_.end() && down_.size() >= kMaxFingers;
    // Evicting needs two slots, for the cancel and the new begin. With 32 fingers down, 254 queued
    // events leave just enough room, while 255 drop the begin and the oldest finger stays.
    if (events_.size() + (evict ? 2 : 1) > kCapacity) {
        ++dropped_;  // a finger already down goes on as the touch it was
        return;
    }
    if (it != down_.end()) {
        down_.erase(it);  // a second begin ends the first touch of that finger (at delivery)
    } else if (evict) {
        const int oldest = down_.front();
        down_.erase(down_.begin());
        append({Kind::Cancelled, oldest, {}, false});
        ++evicted_;
    }
    down_.push_back(e.id);
    append(e);
}

void InputQueue::take(std::vector<InputEvent>& out) {
    size_t dropped, refused, evicted, length;
    {
        std::lock_guard lock(mutex_);
        out.clear();
        // Swapping hands over the whole batch without copying events, and the queue goes on with
        // the storage that out brought in.
        out.swap(events_);
        lastOfFinger_.clear();
        length = out.size();
        dropped = std::exchange(dropped_, 0);
        refused = std::exchange(refused_, 0);
        evicted = std::exchange(evicted_, 0);
    }
    if (dropped == 0 && refused == 0 && evicted == 0) {
        inBurst_ = false;
        return;
    }
    // Reached after the lock is released, so building and logging the line does not hold up
    // threads that push.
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
    // Fingers still held are forgotten too, so their later moves and ends are ignored until they
    // begin again.
    down_.clear();
    dropped_ = refused_ = evicted_ = 0;
}

}  // namespace engine
