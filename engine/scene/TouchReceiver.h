#pragma once
// What takes touches and the back key in a scene: layers and menus. The dispatcher
// (TouchDispatcher.h) offers a touch that begins first to the receivers that claim touches
// (menus), top-most first: the first that claims it has it to its end. A touch none claimed goes
// to every receiver that shares touches (the touch-enabled layers), top-most first. The back key
// goes to every receiver that takes it, top-most first.

#include <cstdint>

#include "engine/scene/Touch.h"

namespace engine {

class TouchReceiver {
  public:
    enum class Role { Claims, Shares };

    virtual ~TouchReceiver() = default;
    virtual Role touchRole() const = 0;
    // Whether a touch that begins now is offered to the receiver.
    virtual bool takesTouches() const = 0;
    // Taken when the receiver gets a touch's begin; the rest of that touch reaches it only while
    // stillTakes(stamp).
    virtual uint32_t touchStamp() const { return 0; }
    virtual bool stillTakes(uint32_t stamp) const = 0;
    // Each event of a touch of the receiver's, in order: its begin, its moves, then its end or
    // its cancel. For a begin, a receiver that claims touches answers whether it claims it (the
    // answer of one that shares them is not read).
    virtual bool touch(const Touch& touch) = 0;
    // The touch under way will not reach the receiver again (it stopped taking touches, or the
    // scene changed): what it kept of it goes.
    virtual void touchAbandoned() {}

    virtual bool takesBackKey() const { return false; }
    virtual void backKeyPressed() {}
};

}  // namespace engine
