#include "hosts/desktop/Window.h"

#include "engine/backends/gles/GlesRenderer.h"
#include "hosts/desktop/BufferAge.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/shared/HostLoop.h"

namespace desktop {

Window::Window() = default;

Window::~Window() {
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();
    close();
}

int Window::open(int width, int height, bool fullRedraw, std::string* error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // On X11, EGL tells the back buffer's age (EGL_EXT_buffer_age), so a frame redraws only
    // what changed; GLX, SDL's default there, does not say. Where EGL gives no window or
    // context, GLX is tried. SDL_VIDEO_X11_FORCE_EGL in the environment has the last word.
    const bool egl = SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1") == SDL_TRUE;
    bool made = create(width, height, error);
    if (!made && egl) {
        close();
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        made = create(width, height, error);
    }
    if (!made) return kExitNoWindow;
    // Without vsync the loop sleeps until the next frame is due instead.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    renderer_ = std::make_unique<engine::GlesRenderer>();
    if (!renderer_->ok()) {
        *error = "the renderer's shader did not build (see the log)";
        return 1;
    }
    engine::RenderOptions options = renderer_->options();
    options.redrawDamageOnly = !fullRedraw;
    renderer_->setOptions(options);
    return 0;
}

bool Window::draw(hosts::HostLoop& loop, bool maySkip) {
    hosts::HostLoop::Surface surface;
    SDL_GL_GetDrawableSize(window_, &surface.pixelWidth, &surface.pixelHeight);
    surface.bufferAge = backBufferAge();
    surface.maySkip = maySkip;
    return loop.draw(*renderer_, surface);
}

engine::Image Window::pixels() const {
    return renderer_->readPixels();
}

bool Window::create(int width, int height, std::string* error) {
    window_ =
        SDL_CreateWindow("Kids Doctor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        *error = std::string("cannot make an OpenGL ES 2.0 context: ") + SDL_GetError();
        return false;
    }
    return true;
}

void Window::close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

}  // namespace desktop
