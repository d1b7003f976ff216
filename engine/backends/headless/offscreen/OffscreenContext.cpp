/*
 * Gives a GLES2 context that draws into a texture-backed framebuffer object instead of a window.
 * create() takes the process's one EGL display, then init() picks a config, makes the context,
 * makes it current and ends in makeFramebuffer(), whose GL calls need a current context. A failure
 * on the way fills the error text and leaves the destructor to free what was made so far.
 * finish(), readPixels() and describe() act on whichever context is current on the thread, so
 * makeCurrent() comes first when several contexts take turns.
 */
#include "engine/backends/headless/offscreen/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// One EGL display for the process, opened on first use and kept: eglTerminate would end every
// context on it, and it unloads Mesa's driver, whose allocations then look leaked to LSan.
// Reopening it would also pay for the driver's start again.
struct SharedDisplay {
    std::mutex mutex;
    EGLDisplay display = EGL_NO_DISPLAY;
    bool tried = false;
    std::string why;  // why opening failed
};

SharedDisplay& shared() {
    static SharedDisplay s;
    return s;
}

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Matches whole names in a space-separated list: a hit counts only with the list's start or a
// space before it and a space or the end after it. Looking for EGL_EXT_foo in "EGL_EXT_foo_bar
// EGL_EXT_foo" rejects the first hit, steps on by the name's length and accepts the second.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// Mesa's surfaceless platform needs no display server; the default display (X11 or whatever
// the environment offers) is the fallback.
EGLDisplay openDisplay(std::string& why) {
    std::vector<EGLDisplay> candidates;
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(client, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            candidates.push_back(
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
        }
    }
    candidates.push_back(eglGetDisplay(EGL_DEFAULT_DISPLAY));
    why = "no EGL display";
    for (EGLDisplay display : candidates) {
        if (display == EGL_NO_DISPLAY) continue;
        EGLint major = 0, minor = 0;
        if (eglInitialize(display, &major, &minor)) return display;
        why = "eglInitialize failed (" + hex(eglGetError()) + ")";
    }
    return EGL_NO_DISPLAY;
}

EGLDisplay acquireDisplay(bool forceSoftware, std::string& why) {
    SharedDisplay& s = shared();
    // Held while the display opens, so a second thread waits for the first one's result. tried is
    // set for a failure too: later calls get the same EGL_NO_DISPLAY and the same why without
    // another attempt.
    std::lock_guard lock(s.mutex);
    if (!s.tried) {
        s.tried = true;
        if (forceSoftware) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        s.display = openDisplay(s.why);
    }
    why = s.why;
    return s.display;
}

// The first config with exactly 8 bits per colour channel: eglChooseConfig also returns deeper
// ones first, and a 565 or 10-bit config would change the read-back bytes.
EGLConfig chooseConfig(EGLDisplay display, bool pbuffer) {
    // The colour sizes are minimums, hence the exact test further down. EGL_SURFACE_TYPE is given
    // even when no pbuffer is wanted, because its default asks for window configs, which a
    // surfaceless platform need not have; 0 asks for nothing.
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_SURFACE_TYPE,
                                 pbuffer ? EGL_PBUFFER_BIT : 0,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, nullptr, 0, &count) || count <= 0) return nullptr;
    std::vector<EGLConfig> configs(count);
    eglChooseConfig(display, attributes, configs.data(), count, &count);
    for (EGLint i = 0; i < count; ++i) {
        EGLint r = 0, g = 0, b = 0, a = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &b);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &a);
        if (r == 8 && g == 8 && b == 8 && a == 8) return configs[i];
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height, Options options,
                                                           std::string* error) {
    std::string why;
    std::unique_ptr<OffscreenContext> context(new OffscreenContext());
    EGLDisplay display = acquireDisplay(options.forceSoftware, why);
    if (display != EGL_NO_DISPLAY) {
        context->display_ = display;
        if (context->init(width, height, &why)) return context;
    }
    log("offscreen: cannot make a %dx%d GLES2 context: %s", width, height, why.c_str());
    if (error) *error = why;
    return nullptr;
}

bool OffscreenContext::init(int width, int height, std::string* error) {
    EGLDisplay display = display_;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        *error = "no OpenGL ES API";
        return false;
    }
    const bool surfaceless =
        hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    EGLConfig config = chooseConfig(display, !surfaceless);
    if (!config) {
        *error = "no RGBA8888 GLES2 config";
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        context_ = nullptr;
        *error = "eglCreateContext failed (" + hex(eglGetError()) + ")";
        return false;
    }
    if (!surfaceless) {
        // A surface is needed only to make the context current; drawing goes to the framebuffer
        // object, so one pixel is enough.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface_ == EGL_NO_SURFACE) {
            surface_ = nullptr;
            *error = "no surfaceless contexts and no pbuffer";
            return false;
        }
    }
    if (!eglMakeCurrent(display, surface_ ? surface_ : EGL_NO_SURFACE,
                        surface_ ? surface_ : EGL_NO_SURFACE, context_)) {
        *error = "eglMakeCurrent failed (" + hex(eglGetError()) + ")";
        return false;
    }
    return makeFramebuffer(width, height, error);
}

bool OffscreenContext::makeFramebuffer(int width, int height, std::string* error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The texture limit can be asked for only with a context current. With a limit of 8192, 8192x1
    // passes, while 8193x1 and 0x5 are refused before any GL object is made.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        *error = "framebuffer size " + std::to_string(width) + "x" + std::to_string(height) +
                 " outside 1.." + std::to_string(maxSize);
        return false;
    }
    // A texture as the colour buffer: GLES2 has no RGBA8 renderbuffer format without an
    // extension, while an RGBA / UNSIGNED_BYTE texture is core.
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    // The texture has no mipmaps, so the default minifying filter would leave it incomplete for
    // sampling. Core GLES2 also wants clamped edges for sizes that are not powers of two, such as
    // 768.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        *error = "framebuffer incomplete (" + hex(status) + ")";
        destroyFramebuffer();
        return false;
    }
    // Recorded only on success: after a failure width_ and height_ still tell the previous size.
    width_ = width;
    height_ = height;
    // A context's first viewport comes from the surface it is first made current with, here a 1x1
    // pbuffer or none, so it has to be set to the framebuffer's size.
    glViewport(0, 0, width, height);
    return true;
}

// Needs this context current, since the names belong to it. They are zeroed so that a second call
// deletes nothing and readPixels() can tell that there is no framebuffer.
void OffscreenContext::destroyFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteTextures(1, &colour_);
    framebuffer_ = colour_ = 0;
}

OffscreenContext::~OffscreenContext() {
    if (!display_) return;
    // Another context current on this thread stays current afterwards.
    EGLContext previous = eglGetCurrentContext();
    EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    if (context_) {
        // The framebuffer and texture can be deleted by name only with their own context current.
        // If that fails they go with the context, which shares its objects with no other.
        if (eglMakeCurrent(display_, surface_ ? surface_ : EGL_NO_SURFACE,
                           surface_ ? surface_ : EGL_NO_SURFACE, context_)) {
            destroyFramebuffer();
        }
        // A context that is still current would be destroyed only once it is released, so it is
        // let go first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (surface_) eglDestroySurface(display_, surface_);
    // When the dying context was itself the current one, nothing is put back and the thread ends
    // with no context.
    if (previous != EGL_NO_CONTEXT && previous != context_) {
        eglMakeCurrent(display_, previousDraw, previousRead, previous);
    }
}

bool OffscreenContext::makeCurrent() {
    if (!eglMakeCurrent(display_, surface_ ? surface_ : EGL_NO_SURFACE,
                        surface_ ? surface_ : EGL_NO_SURFACE, context_)) {
        log("offscreen: eglMakeCurrent failed (0x%x)", static_cast<unsigned>(eglGetError()));
        return false;
    }
    // The framebuffer binding is part of the context's state and drawing code may have changed it,
    // so it is bound afresh.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

bool OffscreenContext::resize(int width, int height) {
    if (width == width_ && height == height_) return true;
    if (!makeCurrent()) return false;
    const int oldWidth = width_, oldHeight = height_;
    destroyFramebuffer();
    std::string why;
    if (makeFramebuffer(width, height, &why)) return true;
    log("offscreen: cannot resize to %dx%d: %s; keeping %dx%d", width, height, why.c_str(),
        oldWidth, oldHeight);
    std::string ignored;
    // The old framebuffer was deleted above, so keeping the size means building a new one. If that
    // fails too, framebuffer_ stays 0 and readPixels() returns a default Image.
    makeFramebuffer(oldWidth, oldHeight, &ignored);
    return false;
}

void OffscreenContext::finish() {
    glFinish();
}

Image OffscreenContext::readPixels() const {
    if (!framebuffer_) return {};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return readFramebuffer(width_, height_);
}

std::string OffscreenContext::describe() const {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_RENDERER) + " / " + text(GL_VERSION);
}

}  // namespace engine
