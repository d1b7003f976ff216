/*
 * Runs one scene change as a timed fade: start copies the transition and notes the frame, advance
 * adds up frame time, and draw turns that time into a scene and a colour strength. Start must come
 * first in each change, because it resets the time the other two rely on.
 */
#include "engine/scene/Fade.h"

#include <algorithm>
#include <cmath>

#include "engine/base/DrawList.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
// Frame steps are added up in double; a fade of 1 s must end on frame 60, not 61.
constexpr double kFadeEndEpsilon = 1e-9;
}  // namespace

void Fade::start(const Transition& transition, uint64_t frame) {
    transition_ = transition;
    elapsed_ = 0;
    startFrame_ = frame;
}

bool Fade::advance(double dt, uint64_t frame) {
    if (frame <= startFrame_) return false;
    elapsed_ += dt;
    return elapsed_ + kFadeEndEpsilon >= transition_.duration;
}

void Fade::draw(DrawList& list, Scene* outgoing, Scene* incoming, Size window) const {
    const Affine identity;
    // With a duration of 1 s, half is 0.5. At 0.25 s the outgoing scene lies under alpha 128, and
    // at 0.75 s the incoming one does.
    const double half = transition_.duration / 2;
    const double t = elapsed_;
    float fade = 0;  // 0..1 opacity of the colour
    if (t < half) {
        if (outgoing) outgoing->visit(list, identity);
        fade = static_cast<float>(t / half);
    } else {
        if (incoming) incoming->visit(list, identity);
        fade = static_cast<float>(1.0 - (t - half) / half);
    }
    fade = std::clamp(fade, 0.0f, 1.0f);
    const Color3 c = transition_.color;
    const uint8_t a = static_cast<uint8_t>(std::lround(fade * 255.0f));
    const float w = window.width, h = window.height;
    const Vertex quad[4] = {{0, 0, 0, 1, c.r, c.g, c.b, a},
                            {w, 0, 1, 1, c.r, c.g, c.b, a},
                            {w, h, 1, 0, c.r, c.g, c.b, a},
                            {0, h, 0, 0, c.r, c.g, c.b, a}};
    // Added after the scene's own drawing, so the colour lies on top.
    list.addQuad(nullptr, Blend::Alpha, quad);
}

}  // namespace engine
