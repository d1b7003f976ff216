/*
 * Environment variables are read afresh on each call, and one set to an empty string counts as
 * unset.
 */
#include "hosts/HostPaths.h"

#include <cstdlib>

namespace hosts {

std::string defaultAssetsFolder() {
    if (const char* env = std::getenv("KD_ASSETS"); env && *env) return env;
    return KD_ASSETS_DIR;
}

std::string defaultDataFolder() {
    // A relative path is passed over for HOME; the first-character test also rejects an empty
    // value.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::string(xdg) + "/kids-doctor";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/kids-doctor";
    }
    return {};
}

void setPromoServer(const std::string& address) {
    setenv("KD_PROMO_SERVER", address.c_str(), 1);
}

}  // namespace hosts
