#pragma once
// The window's command line: its flags (declared once, with CLI11, for the parser, the usage line
// and --help alike) and what they ask for.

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

// On a bad command line returns false with *error set.
bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions* options,
                         std::string* error);
// The usage line and the section of --help, made from the flags' declarations.
std::string desktopUsage();
std::string desktopHelp();

// The language of the environment's locale, as POSIX picks the messages' one: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty ("de_DE.UTF-8"); nullopt when none is.
std::optional<std::string> localeLanguage(const char* lcAll, const char* lcMessages,
                                          const char* lang);

}  // namespace desktop
