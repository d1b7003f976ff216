#pragma once
// Which links a host hands to the system's browser (the store pages, the promoted app).

#include <string_view>

namespace hosts {

// http(s), with no spaces or control characters that could split or bend it on its way.
bool isOpenableLink(std::string_view url);

}  // namespace hosts
