#pragma once
// The desktop game in a window: SDL2 with an OpenGL ES 2.0 context, the mouse and a touch screen
// as touches, Escape/Backspace as the back key, minimise/restore as background/foreground.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct DesktopOptions {
    int width = 0;  // 0: fitted to the display
    int height = 0;
    std::string data;           // empty: the per-user folder (hosts/shared/HostPaths.h)
    std::string assets;         // empty: $KD_ASSETS, else the build's asset folder
    std::string promoServer;    // non-empty: the promotion server's address for the game
    bool parentalGate = false;  // the grown-ups' gate before every way out of the game
    bool fullRedraw = false;    // every frame drawn whole, not only what changed
    int64_t frames = -1;        // > 0: quit after this many engine frames (tests under Xvfb)
    std::string shot;           // with frames: the last frame as PNG here
    // The language the game speaks (a BCP 47 tag); none given: the environment's locale.
    std::optional<std::string> language;
};

// The language of the environment's locale, as POSIX picks the messages' one: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty ("de_DE.UTF-8"); nullopt when none is.
std::optional<std::string> localeLanguage(const char* lcAll, const char* lcMessages,
                                          const char* lang);

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions* options,
                         std::string* error);
const char* desktopUsage();

// The portrait window that fits a display whose usable area is (w, h): 3:4, at most 768 x 1024,
// at most 90% of the usable height.
void fitWindow(int usableWidth, int usableHeight, int* width, int* height);

// Exit code when no window (or no GLES2 context) can be had here: callers may fall back to the
// headless player.
inline constexpr int kExitNoWindow = 3;

// Returns the process exit code: 0, 1 on a failure, kExitNoWindow, 2 on a bad command line.
int runDesktop(const DesktopOptions& options);

}  // namespace desktop
