#pragma once
// The engine's queue of the host's input (touches and the back key): filled from any thread,
// taken by the frame on the main thread. Bounded however fast a host pushes:
//
// - A finger's newer move replaces its queued older one when nothing else of that finger lies
//   between, so a flood of moves holds one move per finger (its last position).
// - At most kMaxFingers fingers are down at once; a new finger beyond them cancels the oldest
//   (a host that never ended a finger cannot lock the others out).
// - Begins, moves that cannot be merged and back keys beyond kCapacity queued events are
//   dropped (the newest). An end (or cancel) of a finger whose begin got in always gets in;
//   a begin that was dropped takes its finger's moves and end with it. So no touch is left
//   without its end, and no end arrives without its begin.
// - Points that are not numbers are refused (an end at such a point cancels its touch); the
//   others are clamped to +-kMaxCoordinate.
//
// Every drop, refusal or cancel is counted; the frame that takes them logs one line per burst
// (a burst ends with a frame whose input had none).

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Touch.h"

namespace engine {

// A touch as the host gave it, or the back key.
struct InputEvent {
    static InputEvent backKey() { return {Touch(), true, false}; }
    Touch touch;  // its id, phase and location
    bool back = false;
    // The location is in view pixels counted from the top-left corner, y down (hosts whose
    // views count so); else in scene points, y up.
    bool fromTop = false;
};

class InputQueue {
  public:
    static constexpr size_t kCapacity = 256;
    static constexpr size_t kMaxFingers = 32;
    // Far outside any surface, yet safe to square and to turn into an int.
    static constexpr float kMaxCoordinate = 65536;
    // What the queue can hold at most: kCapacity events and the ends of the fingers down.
    static constexpr size_t kMaxLength = kCapacity + kMaxFingers;

    // Any thread.
    void push(InputEvent event);
    // The main thread: the queued events, in order, into `out` (emptied first).
    void take(std::vector<InputEvent>& out);
    size_t size() const;
    void clear();

  private:
    bool isDown(int id) const;
    void append(const InputEvent& event);

    mutable std::mutex mutex_;
    std::vector<InputEvent> events_;
    std::unordered_map<int, size_t> lastOfFinger_;  // index in events_ of its newest event
    std::vector<int> down_;                         // fingers whose begin got in, oldest first
    size_t dropped_ = 0;                            // since the last take
    size_t refused_ = 0;
    size_t evicted_ = 0;
    bool inBurst_ = false;  // main thread only
};

}  // namespace engine
