// kids-doctor: the desktop game in a window, or with --headless SCRIPT the headless player.

#include <cstdio>
#include <string>
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif
#include <vector>

#include "hosts/desktop/DesktopHost.h"
#include "hosts/player/Player.h"

namespace {

// Every flag of both hosts; hosts/README.md has the rest (script commands, trace events).
constexpr char kHelp[] = R"(kids-doctor: the Kids Doctor game.

  kids-doctor [OPTIONS]                     the game in a window
  kids-doctor --headless SCRIPT [OPTIONS]   the game with no window, driven by a script

The window:
  --size WxH          window size in points (= pixels); default: portrait 3:4 fitted to the
                      display, at most 768x1024
  --data DIR          the writable folder (the store); default $XDG_DATA_HOME/kids-doctor,
                      else ~/.local/share/kids-doctor
  --assets DIR        the built pictures, sounds and particle files; default $KD_ASSETS, else
                      this build's asset folder
  --promo-server URL  the cross-promotion server (http or https); default $KD_PROMO_SERVER,
                      else none (no network)
  --parental-gate     a grown-ups' gate before every way out of the game
  --language TAG      the game's language (en, es, fr, de, pt-BR, ru; a BCP 47 tag or a locale
                      name such as de_DE.UTF-8); default the locale's: LC_ALL, LC_MESSAGES, LANG
  --full-redraw       draw every frame whole, not only what changed since the last one
  --frames N          quit after N frames (tests)
  --shot FILE         with --frames: save the last frame as a PNG
  Exit codes: 0; 1 a failure (files, renderer); 2 a bad command line; 3 no window or GLES2
  context on this display (scripts/play then runs the headless demo).

The headless player:
  --headless SCRIPT   run SCRIPT: one command a line (launch, wait S, tap X Y or @name, shot
                      NAME, dump, state, ...)
  --trace FILE        the trace, JSON Lines; default stdout. A refused script leaves no file
                      there (an older run's trace is removed)
  --shots DIR         where `shot NAME` writes NAME.png; default ./shots
  --data DIR          the writable folder; default a fresh temporary one, removed after the run
  --assets DIR        as for the window
  --promo-server URL  as for the window
  --parental-gate     as for the window
  --language TAG      as for the window, but English unless given (the environment is not read)
  --draw-every-frame  draw every frame, not only those a shot asks for (renderer tests,
                      benchmarks)
  --full-redraw       draw each frame whole, not only what changed since the last one drawn
  --verbose           log lines on stderr too (they are always in the trace)
  Exit codes: 0; 1 the machine failed the run (files, GL context); 2 a bad script or command
  line.

  -h, --help          this text

A flag's value may follow it or come after '=' (--size=600x800). Every script command, default
and trace event is in hosts/README.md in the source tree.
)";

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // Decoded pictures and the rasteriser's textures are large buffers that come and go with
    // the screens. Left to itself glibc raises its mmap threshold to the largest buffer freed,
    // so later ones come from the heap, and freed ones stay with the process for good (memory
    // grew by 50 MB over 400 scene changes). A fixed threshold keeps every large buffer mapped
    // on its own and returned when freed. The sanitizer build allocates with its own allocator;
    // waking glibc's beside it made the leak check's tracer crash at exit.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a == "--headless" || a.rfind("--headless=", 0) == 0) headless = true;
    }
    std::string error;
    if (headless) {
        player::PlayerOptions options;
        if (!player::parsePlayerOptions(args, &options, &error)) {
            std::fprintf(stderr, "kids-doctor: %s\n%s", error.c_str(), player::playerUsage());
            return player::kExitScriptError;
        }
        return player::runPlayer(options);
    }
    desktop::DesktopOptions options;
    if (!desktop::parseDesktopOptions(args, &options, &error)) {
        std::fprintf(stderr, "kids-doctor: %s\n%s", error.c_str(), desktop::desktopUsage());
        return 2;
    }
    return desktop::runDesktop(options);
}
