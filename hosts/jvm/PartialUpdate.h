#pragma once
// The Java side's surface redrawn in part: where the current EGL surface has
// EGL_KHR_partial_update, its back buffer's age says which frame it holds, and the region about
// to be redrawn is set before drawing. Elsewhere (no such extension, or a build with no EGL)
// the age is unknown (0) and every frame is drawn whole.

namespace engine {
class DamageRegion;
}

namespace jvm {

// The age of the current surface's back buffer (1: it holds the last frame presented), or 0.
int partialUpdateAge();
// Tells EGL what this frame will redraw; only after partialUpdateAge() gave an age, before any
// drawing.
void setPartialUpdateDamage(const engine::DamageRegion& region);

}  // namespace jvm
