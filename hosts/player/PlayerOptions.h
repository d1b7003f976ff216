#pragma once
// The headless player's command line: its flags (declared once, with CLI11, for the parser, the
// usage line and --help alike) and what they ask for.

#include <optional>
#include <string>
#include <vector>

namespace player {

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
// The usage line and the section of --help, made from the flags' declarations.
std::string playerUsage();
std::string playerHelp();

}  // namespace player
