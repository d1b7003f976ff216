#pragma once
// The engine's services in a browser page: the store in localStorage, Web Audio, pictures
// (stb_image for the packaged ones, the browser's decoder for downloads), fetch for HTTP,
// stb_truetype text from the packaged DejaVu fonts, DOMParser for XML, the page's bridge
// object, and a random source (the system's, or seeded when the page asks, for tests).

#include <cstdint>
#include <optional>
#include <string>

#include "engine/services/Services.h"
#include "hosts/shared/HostServices.h"

namespace web {

// Where the page's files are in its file system.
inline constexpr char kAssetsFolder[] = "/assets/";
inline constexpr char kWritableFolder[] = "/data/";

engine::Services makeWebServices(const hosts::HostConfig& config, const std::string& storePrefix,
                                 std::optional<uint32_t> seed);

}  // namespace web
