#pragma once
// Names for the cases of parameterised suites, so test names read as what they test (GoogleTest
// allows letters, digits and '_' in them).

#include <cctype>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"

namespace testhost {

// Letters and digits as they are; every other run of characters becomes one '_'.
inline std::string testName(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? "case" : name;
}

// "768x1024".
inline std::string windowName(engine::Size window) {
    return std::to_string(static_cast<int>(window.width)) + "x" +
           std::to_string(static_cast<int>(window.height));
}

}  // namespace testhost
