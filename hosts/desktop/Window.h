#pragma once
// The desktop game's window: SDL's window with its OpenGL ES 2.0 context and our renderer, torn
// down in the right order, drawing only what changed where the back buffer's age is known.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/services/Image.h"

namespace engine {
class GlesRenderer;
}

namespace hosts {
class HostLoop;
}

namespace desktop {

class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // 0, or the exit code: kExitNoWindow (DesktopHost.h) when this display gives no window or
    // GLES2 context.
    int open(int width, int height, bool fullRedraw, std::string* error);

    // Draws what changed since the frame the back buffer holds (all of it where its age is
    // unknown). False when nothing changed and `maySkip`: nothing to swap, the window still
    // shows this frame. The drawable may have more pixels than the window has points (a
    // high-density display).
    bool draw(hosts::HostLoop& loop, bool maySkip);
    // The frame just drawn, before it is swapped away.
    engine::Image pixels() const;
    void swap() { SDL_GL_SwapWindow(window_); }
    bool vsync() const { return vsync_; }
    uint32_t id() const { return SDL_GetWindowID(window_); }

  private:
    // The window and its GLES2 context; false, with *error, when either cannot be had.
    bool create(int width, int height, std::string* error);
    void close();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<engine::GlesRenderer> renderer_;
    bool vsync_ = false;
};

}  // namespace desktop
