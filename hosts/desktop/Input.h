#pragma once
// The window's input as engine touches and the back key: the mouse is touch 0 while its left
// button is down (mouse events SDL makes from touches are ignored, the fingers come on their
// own); each finger gets the lowest free id from 1. Points go on in window pixels, y down, as
// every host's view gives them (hosts/shared/HostLoop.h).

#include <SDL.h>

#include <map>

#include "engine/base/Geometry.h"
#include "hosts/shared/HostLoop.h"

namespace desktop {

class Input {
  public:
    static constexpr int kMouseTouch = 0;

    // The window's size in points.
    Input(hosts::HostLoop& loop, int width, int height)
        : loop_(loop), width_(width), height_(height) {}

    void handle(const SDL_Event& event);
    // The window lost the pointer while touches were under way (minimised): they are cancelled
    // rather than left down for ever.
    void cancelAll();

  private:
    using Phase = engine::TouchPhase;
    void mouse(Phase phase, int x, int y);
    // SDL gives a finger's point as fractions of the window.
    void finger(Phase phase, int id, float x, float y);
    int freeFingerId() const;

    hosts::HostLoop& loop_;
    int width_;
    int height_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace desktop
