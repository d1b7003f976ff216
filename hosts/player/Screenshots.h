#pragma once
// Draws the running game into an offscreen GLES2 framebuffer of the window's size and saves
// frames as PNG. The context is made on first use, so runs without a `shot` never touch GL.

#include <memory>
#include <string>

namespace engine {
class GlesRenderer;
class OffscreenContext;
}  // namespace engine

namespace hosts {
class HostLoop;
}

namespace player {

class Screenshots {
  public:
    // `everyFrame`: every frame will be drawn (--draw-every-frame), so the rasteriser keeps its
    // threads; otherwise it draws on the calling thread (see ready()). `fullRedraw`: every
    // frame is drawn whole (--full-redraw), not only what changed since the last one drawn.
    explicit Screenshots(bool everyFrame = false, bool fullRedraw = false);
    ~Screenshots();
    Screenshots(const Screenshots&) = delete;
    Screenshots& operator=(const Screenshots&) = delete;

    // Draws the current frame (what changed since the last one drawn: the framebuffer keeps
    // it) and waits for it to finish; false with *error when no context can be made.
    bool draw(hosts::HostLoop& loop, std::string* error);
    // Draws and writes the frame to `path`.
    bool save(hosts::HostLoop& loop, const std::string& path, std::string* error);

  private:
    bool ready(hosts::HostLoop& loop, std::string* error);
    std::unique_ptr<engine::OffscreenContext> context_;
    std::unique_ptr<engine::GlesRenderer> renderer_;
    bool everyFrame_ = false;
    bool fullRedraw_ = false;
};

}  // namespace player
