#pragma once
// The headless player: runs the game with no window, no sound card and a virtual clock, driven
// by a script, and writes a trace, screenshots and node-tree dumps. The boot is every host's
// (hosts/shared/HostBoot.h); this host adds its script, its virtual clock and its services.

#include "hosts/player/PlayerOptions.h"

namespace player {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;      // the machine let us down: files, GL context
inline constexpr int kExitScriptError = 2;  // the script or the command line is wrong

// Runs a whole script; returns the process exit code.
int runPlayer(const PlayerOptions& options);

}  // namespace player
