#pragma once
// Folders the host configures: where assets are read from and where the app may write.

#include <string>

namespace engine {

struct Paths {
    std::string assets;    // ends with '/'
    std::string writable;  // ends with '/'
};

}  // namespace engine
