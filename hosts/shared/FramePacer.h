#pragma once
// Fixed-step pacing for a window or a browser page: engine frames of the animation interval against
// the real clock, with a cap on catch-up frames so a stall (a debugger, a slow disk) does not turn
// into a burst of frames that makes the next stall worse.

#include <cstdint>

namespace hosts {

class FramePacer {
  public:
    explicit FramePacer(int maxCatchUp = 4) : maxCatchUp_(maxCatchUp) {}

    // Real time in milliseconds. Returns the engine frames due since the last call; time beyond
    // maxCatchUp frames is dropped.
    int framesDue(uint64_t nowMs, double interval) {
        double elapsed = sinceLast(nowMs);
        accumulator_ += elapsed;
        int due = static_cast<int>(accumulator_ / interval);
        if (due > maxCatchUp_) {
            accumulator_ = 0;
            return maxCatchUp_;
        }
        accumulator_ -= due * interval;
        return due;
    }
    // While the engine's loop is stopped: the seconds that passed, and no frames owed for them.
    double idle(uint64_t nowMs) {
        accumulator_ = 0;
        return sinceLast(nowMs);
    }
    // Seconds until the next frame is due.
    double untilNext(double interval) const {
        double left = interval - accumulator_;
        return left > 0 ? left : 0;
    }

  private:
    double sinceLast(uint64_t nowMs) {
        if (!started_) {
            started_ = true;
            last_ = nowMs;
        }
        double seconds = static_cast<double>(nowMs - last_) / 1000.0;
        last_ = nowMs;
        return seconds;
    }
    int maxCatchUp_;
    bool started_ = false;
    uint64_t last_ = 0;
    double accumulator_ = 0;
};

}  // namespace hosts
