#pragma once
// The one rule for the addresses that come from outside (a host's promotion server, the feed's
// pictures and store links, a redirect): only http and https are fetched or opened. The scheme is
// matched in any case, as RFC 3986 has it ("HTTP://host" is http). Every HTTP client, every host
// and every opener of links asks here.

#include <string_view>

namespace engine {

// http:// or https:// (any case) and no NUL character, which would cut the address short where
// it is read as a C string: another address.
bool isHttpAddress(std::string_view address);

// An http(s) address that may also be handed to the system's browser: no space or control
// character that could split or bend it on its way.
bool isOpenableLink(std::string_view address);

}  // namespace engine
