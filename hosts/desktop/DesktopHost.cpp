#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/backends/png/PngWriter.h"
#include "engine/scene/Engine.h"
#include "hosts/desktop/DesktopServices.h"
#include "hosts/desktop/Input.h"
#include "hosts/desktop/Window.h"
#include "hosts/shared/FramePacer.h"
#include "hosts/shared/HostBoot.h"
#include "hosts/shared/HostLoop.h"
#include "hosts/shared/HostPaths.h"

namespace desktop {

namespace {

constexpr int kDefaultWidth = 768;
constexpr int kDefaultHeight = 1024;

int fail(const std::string& why, int code) {
    std::fprintf(stderr, "kids-doctor: %s\n", why.c_str());
    return code;
}

class Sdl {
  public:
    bool init(std::string* error) {
        // ok_ records that SDL itself started, not that init() succeeded. When the driver check
        // below refuses, ok_ is still true and the destructor shuts SDL down.
        ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (!ok_) {
            *error = std::string("SDL: ") + SDL_GetError();
            return false;
        }
        // With no display SDL falls back to drivers that show nothing; a window nobody sees is
        // no window, unless SDL_VIDEODRIVER asked for it.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        // A variable that is set but empty counts as not asked for.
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

// The window's boot request: the per-user data folder and the locale's language unless the
// command line names them. False, with *error, when there is no folder to default to.
bool bootRequest(const DesktopOptions& options, hosts::BootRequest* request, std::string* error) {
    request->assets = options.assets;
    request->writable = options.data.empty() ? hosts::defaultDataFolder() : options.data;
    if (request->writable.empty()) {
        *error = "no HOME or XDG_DATA_HOME; pass --data DIR";
        return false;
    }
    request->writableName = "data";
    if (!options.promoServer.empty()) request->promoServer = options.promoServer;
    request->parentalGate = options.parentalGate;
    const std::optional<std::string> language =
        options.language ? options.language
                         : localeLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                          std::getenv("LANG"));
    if (language) request->languages = {*language};
    return true;
}

// The window's own part of the game: its events, the real clock's frames and the drawing,
// until the game ends the engine, the window closes or the frames asked for have run.
class Session {
  public:
    Session(engine::Engine& engine, Window& window, const DesktopOptions& options, int width,
            int height)
        : engine_(engine), window_(window), options_(options), input_(loop_, width, height) {}

    // The process's exit code.
    int run() {
        while (!quit_ && !engine_.hasEnded()) {
            pumpEvents();
            if (quit_) break;
            const uint64_t now = SDL_GetTicks64();
            const int ran = loop_.runDue(pacer_, now);
            if (engine_.hasEnded()) break;
            const bool lastFrame = options_.frames > 0 &&
                                   static_cast<int64_t>(engine_.frameCount()) >= options_.frames;
            if ((ran > 0 || uncovered_) && !background_) draw(lastFrame);
            if (lastFrame) break;
            // Nothing was due (or vsync is missing): sleep rather than spin.
            if (ran == 0) {
                const double wait = pacer_.untilNext(engine_.animationInterval());
                SDL_Delay(static_cast<uint32_t>(std::max(1.0, wait * 1000)));
            }
        }
        return exitCode_;
    }

  private:
    void pumpEvents() {
        SDL_Event e;
        // Minimised: nothing to draw, so sleep on the event queue.
        bool haveEvent = background_ ? SDL_WaitEventTimeout(&e, 100) : SDL_PollEvent(&e);
        for (; haveEvent; haveEvent = SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit_ = true;
            if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_.id()) {
                const uint8_t what = e.window.event;
                // What the window showed may be gone (no compositor kept it).
                if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED)
                    uncovered_ = true;
                if (what == SDL_WINDOWEVENT_MINIMIZED) leave();
                if (what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_MAXIMIZED)
                    comeBack();
            } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
                leave();
            } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
                comeBack();
            } else {
                input_.handle(e);
            }
        }
    }
    void leave() {
        if (background_) return;
        background_ = true;
        input_.cancelAll();
        engine_.enterBackground();
    }
    void comeBack() {
        if (!background_) return;
        background_ = false;
        engine_.enterForeground();
    }
    void draw(bool lastFrame) {
        if (uncovered_) loop_.surfaceLost();
        uncovered_ = false;
        // A frame that changed nothing is not swapped: the window still shows it. The shot
        // reads the back buffer, so that frame is always brought up to date.
        const bool shot = lastFrame && !options_.shot.empty();
        if (!window_.draw(loop_, !shot)) return;
        if (shot && !engine::writePng(window_.pixels(), options_.shot, true)) {
            std::fprintf(stderr, "kids-doctor: cannot write %s\n", options_.shot.c_str());
            exitCode_ = 1;
        }
        window_.swap();
    }

    engine::Engine& engine_;
    Window& window_;
    const DesktopOptions& options_;
    hosts::HostLoop loop_{engine_};
    Input input_;
    hosts::FramePacer pacer_;
    bool quit_ = false;
    bool background_ = false;
    bool uncovered_ = true;  // the window's pixels must be drawn whole (at first, once exposed)
    int exitCode_ = 0;
};

}  // namespace

void fitWindow(int usableWidth, int usableHeight, int* width, int* height) {
    // The height decides first and the width follows at 3:4. A usable area of 1200 x 1000 gives
    // 675 x 900; with only 600 of width the second step turns that into 600 x 800. A usable width
    // of 0 or less sets no limit, and the minimum of 120 x 160 wins even over a smaller display.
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
    if (!sdl.init(&error)) return fail(error, kExitNoWindow);
    int width = options.width, height = options.height;
    if (width == 0) {
        SDL_Rect usable{0, 0, kDefaultWidth, kDefaultHeight};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
            usable = {0, 0, kDefaultWidth * 10 / 9 + 1, kDefaultHeight * 10 / 9 + 1};
        fitWindow(usable.w, usable.h, &width, &height);
    }

    hosts::BootRequest request;
    if (!bootRequest(options, &request, &error)) return fail(error, 1);
    hosts::HostBoot boot;
    if (const std::string problem = boot.configure(request); !problem.empty())
        return fail(problem, 1);
    for (const std::string& warning : boot.warnings())
        std::fprintf(stderr, "kids-doctor: %s\n", warning.c_str());

    Window window;
    if (int code = window.open(width, height, options.fullRedraw, &error); code != 0)
        return fail(error, code);
    engine::Engine& engine =
        boot.start(makeDesktopServices(boot.config()),
                   engine::Size(static_cast<float>(width), static_cast<float>(height)));
    boot.init(width, height);
    const int code = Session(engine, window, options, width, height).run();
    boot.end();
    return code;
}

}  // namespace desktop
