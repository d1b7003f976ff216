/*
 * Asks EGL how old the back buffer of the surface current at the call is, and hands it the
 * rectangles about to be redrawn. Both entry points go through the same extension lookup, so an
 * age above 0 is reported only where a region can be set too. Without KD_JNI_PARTIAL_UPDATE the
 * age is 0 and setting a region does nothing.
 */
#include "hosts/jvm/PartialUpdate.h"

#include "engine/base/Damage.h"

#if KD_JNI_PARTIAL_UPDATE
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <vector>
#endif

namespace jvm {

#if KD_JNI_PARTIAL_UPDATE

namespace {

struct Current {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
};

// The display's eglSetDamageRegionKHR, or null where the extension is missing.
PFNEGLSETDAMAGEREGIONKHRPROC setDamageFor(EGLDisplay display) {
    // The answer for the last display asked about, a missing extension included, so the string
    // search runs again only when the display changes.
    static EGLDisplay known = EGL_NO_DISPLAY;
    static PFNEGLSETDAMAGEREGIONKHRPROC set = nullptr;
    if (display == known) return set;
    known = display;
    set = nullptr;
    const char* all = eglQueryString(display, EGL_EXTENSIONS);
    const char* name = "EGL_KHR_partial_update";
    const size_t length = std::strlen(name);
    for (const char* at = all ? std::strstr(all, name) : nullptr; at;
         at = std::strstr(at + length, name)) {
        // Only a whole name between spaces counts: in "EGL_KHR_partial_update2" the hit is
        // followed by '2', so the search goes on behind it.
        if ((at == all || at[-1] == ' ') && (at[length] == '\0' || at[length] == ' ')) {
            set = reinterpret_cast<PFNEGLSETDAMAGEREGIONKHRPROC>(
                eglGetProcAddress("eglSetDamageRegionKHR"));
            break;
        }
    }
    return set;
}

Current current() {
    Current c;
    c.display = eglGetCurrentDisplay();
    if (c.display != EGL_NO_DISPLAY) c.surface = eglGetCurrentSurface(EGL_DRAW);
    return c;
}

}  // namespace

int partialUpdateAge() {
    const Current c = current();
    if (c.surface == EGL_NO_SURFACE || !setDamageFor(c.display)) return 0;
    EGLint age = 0;
    if (!eglQuerySurface(c.display, c.surface, EGL_BUFFER_AGE_KHR, &age)) return 0;
    return age > 0 ? age : 0;
}

void setPartialUpdateDamage(const engine::DamageRegion& region) {
    const Current c = current();
    PFNEGLSETDAMAGEREGIONKHRPROC set =
        c.surface == EGL_NO_SURFACE ? nullptr : setDamageFor(c.display);
    // Nothing to redraw: no region set, the buffer keeps what its age says it holds.
    if (!set || region.empty()) return;
    // x, y, width, height from the bottom-left corner, as the damage is.
    std::vector<EGLint> rects;
    // Corners become sizes, four numbers per rectangle: (10, 20) to (110, 70) gives 10, 20, 100,
    // 50. The count passed to EGL is of rectangles, not numbers.
    for (const engine::PixelRect& r : region.rects())
        rects.insert(rects.end(), {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    set(c.display, c.surface, rects.data(), static_cast<EGLint>(region.rects().size()));
}

#else

int partialUpdateAge() {
    return 0;
}

void setPartialUpdateDamage(const engine::DamageRegion&) {}

#endif

}  // namespace jvm
