#pragma once
// Folders the hosts use when the command line names none.

#include <string>

namespace hosts {

// $KD_ASSETS when set, else the asset folder of the build this program came from.
std::string defaultAssetsFolder();
// The desktop game's per-user folder: $XDG_DATA_HOME/kids-doctor, else
// ~/.local/share/kids-doctor (empty when neither variable is set).
std::string defaultDataFolder();

// Where the game finds the promotion server (it reads $KD_PROMO_SERVER); a command-line flag
// of either host sets it for this process.
void setPromoServer(const std::string& address);

}  // namespace hosts
