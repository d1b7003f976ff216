#pragma once
// The window's input as engine touches and the back key: the mouse is touch 0 while its left
// button is down (mouse events SDL makes from touches are ignored, the fingers come on their
// own); each finger gets the lowest free id from 1. Window y runs down, the scene's up.

#include <SDL.h>

#include <map>

#include "engine/base/Geometry.h"

namespace engine {
class Engine;
}

namespace desktop {

class Input {
  public:
    static constexpr int kMouseTouch = 0;

    // The window's size in points.
    Input(engine::Engine& engine, int width, int height)
        : engine_(engine), width_(width), height_(height) {}

    void handle(const SDL_Event& event);
    // The window lost the pointer while touches were under way (minimised): they are cancelled
    // rather than left down for ever.
    void cancelAll();

  private:
    engine::Vec2 fromWindow(int x, int y) const;
    engine::Vec2 fromFinger(float x, float y) const;
    int freeFingerId() const;

    engine::Engine& engine_;
    int width_;
    int height_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace desktop
