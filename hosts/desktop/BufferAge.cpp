#include "hosts/desktop/BufferAge.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace desktop {

namespace {

bool hasExtension(EGLDisplay display, const char* name) {
    const char* all = eglQueryString(display, EGL_EXTENSIONS);
    if (!all) return false;
    const size_t length = std::strlen(name);
    // Whole names only: one may be the start of another.
    for (const char* at = std::strstr(all, name); at; at = std::strstr(at + length, name)) {
        const bool starts = at == all || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

int backBufferAge() {
    const EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY) return 0;  // SDL draws through GLX, or nothing is current
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (surface == EGL_NO_SURFACE) return 0;
    // Asked once per display: a window keeps its display.
    static EGLDisplay known = EGL_NO_DISPLAY;
    static bool supported = false;
    if (display != known) {
        known = display;
        supported = hasExtension(display, "EGL_EXT_buffer_age") ||
                    hasExtension(display, "EGL_KHR_partial_update");
    }
    EGLint age = 0;
    if (!supported || !eglQuerySurface(display, surface, EGL_BUFFER_AGE_EXT, &age)) return 0;
    return age > 0 ? age : 0;
}

}  // namespace desktop
