#include "hosts/shared/OpenableLink.h"

#include <strings.h>

#include <algorithm>
#include <string>

namespace hosts {

bool isOpenableLink(std::string_view link) {
    const std::string url(link);
    const bool http =
        strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
    return http && std::none_of(url.begin(), url.end(), [](char c) {
               // Without the cast, bytes from 0x80 up would be negative where char is signed and
               // count as control characters.
               return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
           });
}

}  // namespace hosts
