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

// Every flag of both hosts, from their parsers; hosts/README.md has the rest (script commands,
// trace events).
std::string help() {
    return "kids-doctor: the Kids Doctor game.\n"
           "\n"
           "  kids-doctor [OPTIONS]                     the game in a window\n"
           "  kids-doctor --headless SCRIPT [OPTIONS]   the game with no window, driven by a "
           "script\n"
           "\n" +
           desktop::desktopHelp() + "\n" + player::playerHelp() +
           "\n"
           "  -h, --help          this text\n"
           "\n"
           "A flag's value may follow it or come after '=' (--size=600x800). Every script "
           "command, default\n"
           "and trace event is in hosts/README.md in the source tree.\n";
}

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
            std::fputs(help().c_str(), stdout);
            return 0;
        }
        if (a == "--headless" || a.rfind("--headless=", 0) == 0) headless = true;
    }
    std::string error;
    if (headless) {
        player::PlayerOptions options;
        if (!player::parsePlayerOptions(args, &options, &error)) {
            std::fprintf(stderr, "kids-doctor: %s\n%s", error.c_str(),
                         player::playerUsage().c_str());
            return player::kExitScriptError;
        }
        return player::runPlayer(options);
    }
    desktop::DesktopOptions options;
    if (!desktop::parseDesktopOptions(args, &options, &error)) {
        std::fprintf(stderr, "kids-doctor: %s\n%s", error.c_str(), desktop::desktopUsage().c_str());
        return 2;
    }
    return desktop::runDesktop(options);
}
