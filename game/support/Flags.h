/*
 * Both tests stop at the first flag that decides them; with N = 0, allSet() is true and anySet()
 * is false.
 */
#pragma once
// Tests over arrays of flags.

#include <algorithm>
#include <array>
#include <cstddef>

namespace game {

template <size_t N>
bool allSet(const std::array<bool, N>& flags) {
    return std::all_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

template <size_t N>
bool anySet(const std::array<bool, N>& flags) {
    return std::any_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

}  // namespace game
