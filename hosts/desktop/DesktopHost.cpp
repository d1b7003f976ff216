#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/png/PngWriter.h"
#include "engine/scene/Engine.h"
#include "hosts/GameEntry.h"
#include "hosts/desktop/BufferAge.h"
#include "hosts/desktop/DesktopServices.h"
#include "hosts/desktop/Input.h"
#include "hosts/shared/FramePacer.h"
#include "hosts/shared/HostLoop.h"
#include "hosts/shared/HostPaths.h"
#include "hosts/shared/HostServices.h"

namespace desktop {

namespace {

constexpr int kDefaultWidth = 768;
constexpr int kDefaultHeight = 1024;
constexpr int kMaxSide = 16384;

bool parseSize(const std::string& text, int* w, int* h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view s, int* out) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
        return ec == std::errc() && p == s.data() + s.size() && *out >= 1 && *out <= kMaxSide;
    };
    std::string_view t = text;
    return number(t.substr(0, x), w) && number(t.substr(x + 1), h);
}

// SDL's window, GL context and our renderer, torn down in the right order.
class Window {
  public:
    ~Window() {
        if (context_) SDL_GL_MakeCurrent(window_, context_);
        renderer_.reset();
        close();
    }

    // 0, or the exit code: kExitNoWindow when this display gives no window or GLES2 context.
    int open(int width, int height, bool fullRedraw, std::string* error) {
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

    // Draws what changed since the frame the back buffer holds (all of it where its age is
    // unknown). False when nothing changed and `maySkip`: nothing to swap, the window still
    // shows this frame. The drawable may have more pixels than the window has points (a
    // high-density display).
    bool draw(hosts::HostLoop& loop, bool maySkip) {
        hosts::HostLoop::Surface surface;
        SDL_GL_GetDrawableSize(window_, &surface.pixelWidth, &surface.pixelHeight);
        surface.bufferAge = backBufferAge();
        surface.maySkip = maySkip;
        return loop.draw(*renderer_, surface);
    }
    // The frame just drawn, before it is swapped away.
    engine::Image pixels() const { return renderer_->readPixels(); }
    void swap() { SDL_GL_SwapWindow(window_); }
    bool vsync() const { return vsync_; }
    uint32_t id() const { return SDL_GetWindowID(window_); }

  private:
    // The window and its GLES2 context; false, with *error, when either cannot be had.
    bool create(int width, int height, std::string* error) {
        window_ = SDL_CreateWindow("Kids Doctor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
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
    void close() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<engine::GlesRenderer> renderer_;
    bool vsync_ = false;
};

class Sdl {
  public:
    bool init(std::string* error) {
        ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (!ok_) {
            *error = std::string("SDL: ") + SDL_GetError();
            return false;
        }
        // With no display SDL falls back to drivers that show nothing; a window nobody sees is
        // no window, unless SDL_VIDEODRIVER asked for it.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
            !(asked && *asked)) {
            *error = "no display to open a window on (SDL found only its '" + driver +
                     "' video driver); try --headless";
            return false;
        }
        return true;
    }
    ~Sdl() {
        if (ok_) SDL_Quit();
    }

  private:
    bool ok_ = false;
};

}  // namespace

const char* desktopUsage() {
    return "usage: kids-doctor [--size WxH] [--data DIR] [--assets DIR] [--promo-server URL]\n"
           "                   [--parental-gate] [--language TAG] [--full-redraw]\n"
           "                   [--frames N [--shot FILE]]\n"
           "       kids-doctor --headless SCRIPT [options]\n";
}

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions* options,
                         std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasValue = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto next = [&](std::string* out) {
            if (hasValue) {
                *out = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--parental-gate" && !hasValue) {
            options->parentalGate = true;
        } else if (arg == "--full-redraw" && !hasValue) {
            options->fullRedraw = true;
        } else if (arg == "--size") {
            if (!next(&v)) return false;
            if (!parseSize(v, &options->width, &options->height)) {
                *error = "--size takes WxH (for example 600x800), got '" + v + "'";
                return false;
            }
        } else if (arg == "--data") {
            if (!next(&options->data)) return false;
        } else if (arg == "--assets") {
            if (!next(&options->assets)) return false;
        } else if (arg == "--promo-server") {
            if (!next(&options->promoServer)) return false;
        } else if (arg == "--frames") {
            if (!next(&v)) return false;
            int64_t n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size() || n < 1) {
                *error = "--frames takes a positive whole number, got '" + v + "'";
                return false;
            }
            options->frames = n;
        } else if (arg == "--shot") {
            if (!next(&options->shot)) return false;
        } else if (arg == "--language") {
            if (!next(&v)) return false;
            options->language = v;
        } else {
            *error = "unknown option '" + args[i] + "'";
            return false;
        }
    }
    if (!options->shot.empty() && options->frames < 1) {
        *error = "--shot needs --frames N (the shot is the last frame)";
        return false;
    }
    return true;
}

std::optional<std::string> localeLanguage(const char* lcAll, const char* lcMessages,
                                          const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return std::string(value);
    return std::nullopt;
}

void fitWindow(int usableWidth, int usableHeight, int* width, int* height) {
    int h = std::min(kDefaultHeight, static_cast<int>(usableHeight * 0.9));
    int w = static_cast<int>(std::lround(h * 0.75));
    if (w > usableWidth && usableWidth > 0) {
        w = usableWidth;
        h = static_cast<int>(std::lround(w / 0.75));
    }
    *width = std::max(w, 120);
    *height = std::max(h, 160);
}

int runDesktop(const DesktopOptions& options) {
    std::string error;
    Sdl sdl;
    if (!sdl.init(&error)) {
        std::fprintf(stderr, "kids-doctor: %s\n", error.c_str());
        return kExitNoWindow;
    }
    int width = options.width, height = options.height;
    if (width == 0) {
        SDL_Rect usable{0, 0, kDefaultWidth, kDefaultHeight};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            usable = {0, 0, kDefaultWidth * 10 / 9 + 1, kDefaultHeight * 10 / 9 + 1};
        }
        fitWindow(usable.w, usable.h, &width, &height);
    }

    hosts::HostConfig config;
    config.promoServer =
        options.promoServer.empty() ? hosts::promoServerFromEnvironment() : options.promoServer;
    config.paths.assets =
        hosts::withSlash(options.assets.empty() ? hosts::defaultAssetsFolder() : options.assets);
    std::string data = options.data.empty() ? hosts::defaultDataFolder() : options.data;
    if (data.empty()) {
        std::fprintf(stderr, "kids-doctor: no HOME or XDG_DATA_HOME; pass --data DIR\n");
        return 1;
    }
    if (std::string problem = hosts::writableFolderProblem(data, "data"); !problem.empty()) {
        std::fprintf(stderr, "kids-doctor: %s\n", problem.c_str());
        return 1;
    }
    config.paths.writable = hosts::withSlash(data);
    // Without its fonts every label would be blank, and the grown-ups' gate could not be passed.
    if (std::string problem = hosts::assetsFolderProblem(config.paths.assets); !problem.empty()) {
        std::fprintf(stderr, "kids-doctor: %s\n", problem.c_str());
        return 1;
    }
    if (std::string warning = hosts::assetsFolderWarning(config.paths.assets); !warning.empty())
        std::fprintf(stderr, "kids-doctor: warning: %s\n", warning.c_str());

    Window window;
    if (int code = window.open(width, height, options.fullRedraw, &error); code != 0) {
        std::fprintf(stderr, "kids-doctor: %s\n", error.c_str());
        return code;
    }

    auto engine = std::make_unique<engine::Engine>(
        makeDesktopServices(config),
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    hosts::HostLoop loop(*engine);
    game::onLibraryLoaded();
    game::setParentalGate(options.parentalGate);
    const std::optional<std::string> language =
        options.language ? options.language
                         : localeLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                          std::getenv("LANG"));
    if (language) game::setLanguage(*engine, *language);
    hosts::prepareView(engine.get(), width, height);
    game::nativeInit(width, height);

    Input input(loop, width, height);
    hosts::FramePacer pacer;
    bool quit = false;
    bool background = false;
    bool uncovered = true;  // the window's pixels must be drawn whole (at first, once exposed)
    int exitCode = 0;
    while (!quit && !engine->hasEnded()) {
        SDL_Event e;
        // Minimised: nothing to draw, so sleep on the event queue.
        bool haveEvent = background ? SDL_WaitEventTimeout(&e, 100) : SDL_PollEvent(&e);
        while (haveEvent) {
            if (e.type == SDL_QUIT) quit = true;
            if (e.type == SDL_WINDOWEVENT && e.window.windowID == window.id()) {
                uint8_t what = e.window.event;
                if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // What the window showed may be gone (no compositor kept it).
                    uncovered = true;
                }
                if (what == SDL_WINDOWEVENT_MINIMIZED && !background) {
                    background = true;
                    input.cancelAll();
                    engine->enterBackground();
                } else if ((what == SDL_WINDOWEVENT_RESTORED ||
                            what == SDL_WINDOWEVENT_MAXIMIZED) &&
                           background) {
                    background = false;
                    engine->enterForeground();
                }
            } else if (e.type == SDL_APP_WILLENTERBACKGROUND && !background) {
                background = true;
                input.cancelAll();
                engine->enterBackground();
            } else if (e.type == SDL_APP_DIDENTERFOREGROUND && background) {
                background = false;
                engine->enterForeground();
            } else {
                input.handle(e);
            }
            haveEvent = SDL_PollEvent(&e);
        }
        if (quit) break;

        const double interval = engine->animationInterval();
        const uint64_t now = SDL_GetTicks64();
        int ran = 0;
        if (!engine->isLoopRunning())
            loop.idle(pacer.idle(now));
        else
            ran = loop.runFrames(pacer.framesDue(now, interval));
        if (engine->hasEnded()) break;
        const bool lastFrame =
            options.frames > 0 && static_cast<int64_t>(engine->frameCount()) >= options.frames;
        if ((ran > 0 || uncovered) && !background) {
            if (uncovered) loop.surfaceLost();
            uncovered = false;
            // A frame that changed nothing is not swapped: the window still shows it. The shot
            // reads the back buffer, so that frame is always brought up to date.
            const bool shot = lastFrame && !options.shot.empty();
            if (window.draw(loop, !shot)) {
                if (shot && !engine::writePng(window.pixels(), options.shot, true)) {
                    std::fprintf(stderr, "kids-doctor: cannot write %s\n", options.shot.c_str());
                    exitCode = 1;
                }
                window.swap();
            }
        }
        if (lastFrame) break;
        // Nothing was due (or vsync is missing): sleep rather than spin.
        if (ran == 0) {
            SDL_Delay(static_cast<uint32_t>(std::max(1.0, pacer.untilNext(interval) * 1000)));
        }
    }
    engine.reset();
    return exitCode;
}

}  // namespace desktop
