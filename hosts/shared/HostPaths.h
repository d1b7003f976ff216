#pragma once
// The folders and the promotion server of a host: their defaults, and the checks a host makes
// before it starts a game on them.

#include <string>

#include "engine/services/Text.h"

namespace hosts {

// The labels' two faces, DejaVu Sans and its bold, which the asset build copies into the assets
// folder beside the pictures: no host reads a font from anywhere else.
inline constexpr const char* kRegularFontFile = "DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "DejaVuSans-Bold.ttf";
// Both faces' files in the assets folder (which ends with '/').
engine::FontFaces labelFonts(const std::string& assetsFolder);

// `folder` with a trailing '/', as the engine's paths are given. No folder stays "" (it is not
// the root folder).
std::string withSlash(std::string folder);

// $KD_ASSETS when set, else the asset folder of the build this program came from.
std::string defaultAssetsFolder();
// The desktop game's per-user folder: $XDG_DATA_HOME/kids-doctor, else
// ~/.local/share/kids-doctor (empty when neither variable is set).
std::string defaultDataFolder();
// The promotion server a command line did not name: $KD_PROMO_SERVER, read once at start (the
// game and the engine read no environment).
std::string promoServerFromEnvironment();

// "" when the assets folder exists, can be read and holds the labels' fonts (DejaVuSans.ttf
// and DejaVuSans-Bold.ttf, which the asset build copies there: no host reads a font from
// anywhere else), else why not. A host refuses to start a game on such a folder.
std::string assetsFolderProblem(const std::string& folder);
// For a folder assetsFolderProblem accepts: "" when it holds pictures; else a warning that the
// game will have none (a folder that is not the built assets, or a build whose assets step did
// not finish).
std::string assetsFolderWarning(const std::string& folder);
// Makes the writable folder if it is missing; "" when it is a folder this process can write,
// else why not ("the <what> folder ...": the host's own name for it).
std::string writableFolderProblem(const std::string& folder, const char* what = "writable");

}  // namespace hosts
