/*
 * Works out a host's folders and promotion server from the environment, and checks the folders
 * before a game starts on them. The checks return their findings as text, with an empty string for
 * a pass, and use the error_code forms of the filesystem calls so that a failing call is reported
 * rather than thrown.
 */
#include "hosts/shared/HostPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace hosts {

engine::FontFaces labelFonts(const std::string& assetsFolder) {
    return {assetsFolder + kRegularFontFile, assetsFolder + kBoldFontFile};
}

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string defaultAssetsFolder() {
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("KD_ASSETS"); env && *env) return env;
    return KD_ASSETS_DIR;
}

std::string defaultDataFolder() {
    // A relative XDG_DATA_HOME is passed over in favour of HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::string(xdg) + "/kids-doctor";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/kids-doctor";
    }
    return {};
}

std::string promoServerFromEnvironment() {
    const char* server = std::getenv("KD_PROMO_SERVER");
    // A std::string must not be built from the null that getenv gives for an unset variable.
    return server ? server : "";
}

std::string assetsFolderProblem(const std::string& folder) {
    std::error_code error;
    if (!fs::exists(folder, error)) return "the assets folder " + folder + " does not exist";
    if (!fs::is_directory(folder, error)) return "the assets folder " + folder + " is not a folder";
    // On a folder, R_OK allows listing it and X_OK allows opening the files inside.
    if (access(folder.c_str(), R_OK | X_OK) != 0)
        return "the assets folder " + folder + " cannot be read";
    for (const char* font : {kRegularFontFile, kBoldFontFile}) {
        const std::string file = withSlash(folder) + font;
        if (!fs::is_regular_file(file, error) || access(file.c_str(), R_OK) != 0)
            return "the assets folder " + folder + " has no readable " + font +
                   ", the labels' font (the asset build copies it there; use the built assets "
                   "folder whole)";
    }
    return "";
}

std::string assetsFolderWarning(const std::string& folder) {
    std::error_code error;
    // Only the folder's top level is searched, and the match is case-sensitive: "a.png" counts,
    // "a.PNG" does not. A folder that cannot be listed ends the loop and gets the warning.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".png") return "";
    return "the assets folder " + folder +
           " holds no pictures (.png): the game will find none of its nodes (build kd_assets, "
           "or pass the built assets folder with --assets)";
}

std::string writableFolderProblem(const std::string& folder, const char* what) {
    const std::string named = std::string("the ") + what + " folder " + folder;
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
        return named + " is not a folder";
    fs::create_directories(folder, error);
    // When creation failed, the test stops at error, so is_directory() cannot overwrite the cause
    // that the message quotes.
    if (error || !fs::is_directory(folder, error))
        return named + " cannot be made (" + error.message() + ")";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return named + " cannot be written";
    return "";
}

}  // namespace hosts
