/*
 * Judges an address by its text alone, with a looser rule for fetching and a stricter one, built
 * on it, for opening links.
 */
#include "engine/base/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool startsWithAnyCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool isHttpAddress(std::string_view address) {
    const bool http =
        startsWithAnyCase(address, "http://") || startsWithAnyCase(address, "https://");
    return http && address.find('\0') == std::string_view::npos;
}

bool isOpenableLink(std::string_view address) {
    // The cast lets bytes from 0x80 up pass; as negative chars they would compare below the space
    // and be refused.
    return isHttpAddress(address) && std::none_of(address.begin(), address.end(), [](char c) {
               return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
           });
}

}  // namespace engine
