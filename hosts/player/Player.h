#pragma once
// The headless player: runs the game with no window, no sound card and a virtual clock, driven
// by a script, and writes a trace, screenshots and node-tree dumps.

#include <optional>
#include <string>
#include <vector>

namespace player {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;      // the machine let us down: files, GL context
inline constexpr int kExitScriptError = 2;  // the script or the command line is wrong

struct PlayerOptions {
    std::string script;
    std::string trace;   // empty: stdout
    std::string shots;   // empty: ./shots
    std::string data;    // empty: a fresh temporary folder, removed when the run ends
    std::string assets;  // empty: $KD_ASSETS, else the build's asset folder
    bool drawEveryFrame = false;
    bool fullRedraw = false;    // every drawn frame drawn whole, not only what changed
    std::string promoServer;    // non-empty: the promotion server's address for the game
    bool verbose = false;       // engine log lines also to stderr
    bool parentalGate = false;  // the grown-ups' gate before every way out of the game
    bool dumpBoxes = false;     // dumps add each node's world box, a label's font height
    // The language the game speaks (a BCP 47 tag); none given: English, whatever the
    // environment says, so a script plays the same everywhere.
    std::optional<std::string> language;
};

// Reads the options that follow the program name (one of them is --headless SCRIPT). On a bad
// command line returns false with *error set.
bool parsePlayerOptions(const std::vector<std::string>& args, PlayerOptions* options,
                        std::string* error);
const char* playerUsage();

// Runs a whole script; returns the process exit code.
int runPlayer(const PlayerOptions& options);

}  // namespace player
