// kids-doctor: the desktop game in a window, or with --headless SCRIPT the headless player.

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/desktop/DesktopHost.h"
#include "hosts/player/Player.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(desktop::desktopUsage(), stdout);
            std::fputs(player::playerUsage(), stdout);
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
