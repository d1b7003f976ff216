/*
 * Moves the engine forward by frames or by idle time, and draws its current state through the GLES
 * renderer. A host either calls step() on its own clock or runDue(), where the pacer turns real
 * time into frames owed. draw() then builds the draw list, and the damage tracker settles whether
 * the frame is drawn whole, in part or not at all.
 */
#include "hosts/shared/HostLoop.h"

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/scene/Engine.h"
#include "hosts/shared/FramePacer.h"

namespace hosts {

bool HostLoop::step() {
    if (engine_.hasEnded()) return false;
    if (engine_.frame()) return true;
    engine_.passTime(engine_.animationInterval());
    return false;
}

int HostLoop::runFrames(int due) {
    int ran = 0;
    // Asked again before each frame, since a frame may itself end the game.
    for (; due > 0 && !engine_.hasEnded(); --due)
        if (engine_.frame()) ++ran;
    return ran;
}

void HostLoop::idle(double seconds) {
    engine_.passTime(seconds);
}

int HostLoop::runDue(FramePacer& pacer, uint64_t nowMs) {
    if (engine_.hasEnded()) return 0;
    if (!engine_.isLoopRunning()) {
        // The pacer is told of idle time too: its clock moves on and its accumulator empties, so a
        // resumed loop owes no frames for the pause.
        idle(pacer.idle(nowMs));
        return 0;
    }
    return runFrames(pacer.framesDue(nowMs, engine_.animationInterval()));
}

bool HostLoop::ended() const {
    return engine_.hasEnded();
}

bool HostLoop::draw(engine::GlesRenderer& renderer, const Surface& surface) {
    engine_.buildDrawList(list_);
    const engine::Size size = engine_.windowSize();
    // Adding 0.5 rounds to the nearest pixel: 799.6 points give 800, where the cast alone gives
    // 799.
    const int width =
        surface.pixelWidth > 0 ? surface.pixelWidth : static_cast<int>(size.width + 0.5f);
    const int height =
        surface.pixelHeight > 0 ? surface.pixelHeight : static_cast<int>(size.height + 0.5f);
    const engine::Color4 clear = engine_.clearColor();
    bool presented = true;
    if (!renderer.options().redrawDamageOnly) {
        // Whole frames every time: nothing is compared, and the next partial frame starts whole.
        damage_.reset();
        if (surface.beforeDrawing)
            surface.beforeDrawing(engine::DamageRegion::whole(width, height));
        renderer.render(list_, size, clear, width, height);
    } else {
        const engine::DamageRegion& changed = damage_.compare(list_, size, width, height, clear);
        if (changed.empty() && surface.maySkip) {
            presented = false;
        } else {
            // An unchanged frame also comes here when the surface may not skip it.
            const engine::DamageRegion repair = damage_.repairFor(surface.bufferAge);
            if (surface.beforeDrawing) surface.beforeDrawing(repair);
            renderer.render(list_, size, clear, width, height, repair);
            damage_.commit();
        }
    }
    // The GPU has what it needs; holding the frame's textures past it would keep a label from
    // re-rendering into its own texture.
    list_.clear();
    return presented;
}

void HostLoop::viewTouch(const engine::Touch& touch) {
    engine_.touch(touch, engine::Engine::Origin::TopLeft);
}

void HostLoop::sceneTouch(const engine::Touch& touch) {
    engine_.touch(touch, engine::Engine::Origin::BottomLeft);
}

void HostLoop::backKey() {
    engine_.backKey();
}

}  // namespace hosts
