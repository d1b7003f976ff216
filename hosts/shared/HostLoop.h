#pragma once
// What every host does with the engine: frames of the animation interval (or, while the game's
// loop is stopped, the time passing without them), the drawing of a frame, and input. Hosts
// differ only in when they call it: the window against the real clock, the player on its
// virtual clock, the JVM host once per render call. Free of window, sound and network
// libraries, so any host can use it; it draws with the GLES2 renderer (WebGL is GLES2).

#include <cstdint>
#include <functional>

#include "engine/base/Damage.h"
#include "engine/base/DrawList.h"
#include "engine/base/Geometry.h"
#include "engine/scene/DamageTracker.h"
#include "engine/scene/Touch.h"

namespace engine {
class Engine;
class GlesRenderer;
}  // namespace engine

namespace hosts {

class FramePacer;

class HostLoop {
  public:
    explicit HostLoop(engine::Engine& engine) : engine_(engine) {}
    engine::Engine& engine() const { return engine_; }

    // One fixed step: a frame, or, while the loop is stopped, its interval passing without one.
    // True when a frame ran; nothing happens once the engine has ended.
    bool step();
    // Up to `due` frames, fewer once the engine ends; returns how many ran. While the loop is
    // stopped none runs (the host passes the time with idle()).
    int runFrames(int due);
    // Time that passed while the loop was stopped.
    void idle(double seconds);
    // The frames due by the host's pacer at `nowMs` on the real clock (a window, a page), or,
    // while the loop is stopped, the time passing without them; returns how many ran.
    int runDue(FramePacer& pacer, uint64_t nowMs);
    bool ended() const;

    // What the host draws into.
    struct Surface {
        // The drawable's pixels when it is larger than the window (0: the same).
        int pixelWidth = 0;
        int pixelHeight = 0;
        // How many presents ago the buffer about to be drawn showed its frame: 1 for a surface
        // that keeps its pixels (a framebuffer object, a canvas that preserves its drawing
        // buffer), a swap chain's back-buffer age, 0 when unknown (the frame is drawn whole).
        int bufferAge = 0;
        // A frame that changed nothing on screen may go undrawn and unpresented.
        bool maySkip = false;
        // Called with what will be redrawn just before it is (a partial-update damage region).
        std::function<void(const engine::DamageRegion&)> beforeDrawing;
    };
    // Draws the current frame into the GL context current on this thread, over the window's
    // size in points: only what changed since the frame the surface's buffer holds, unless the
    // renderer's options ask for whole frames. False when the frame changed nothing and the
    // surface allows it to be skipped: nothing was drawn, and the host presents nothing.
    bool draw(engine::GlesRenderer& renderer, const Surface& surface);
    // The surface's pixels are lost (a new surface, a window uncovered): the next frame drawn
    // is drawn whole.
    void surfaceLost() { damage_.reset(); }
    // What the last draw() found changed (tools, benchmarks).
    const engine::DamageTracker& damage() const { return damage_; }

    // A touch at a point in the view's pixels counted from its top-left corner, y down (a
    // window's or an Android view's); the engine turns it into scene points by the view's
    // height when it delivers it, on the main thread. Any thread.
    void viewTouch(const engine::Touch& touch);
    // A touch already in scene points (origin bottom-left, y up), as scripts give it.
    void sceneTouch(const engine::Touch& touch);
    void backKey();

  private:
    engine::Engine& engine_;
    engine::DrawList list_;  // its storage is reused every frame
    engine::DamageTracker damage_;
};

}  // namespace hosts
