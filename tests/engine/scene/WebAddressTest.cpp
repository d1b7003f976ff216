// The one rule for outside addresses: what may be fetched and what may be opened.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/WebAddress.h"

namespace {

// Runs one table of addresses through isHttpAddress and isOpenableLink, so that each row fixes
// both answers for the same text.
TEST(WebAddress, OnlyHttpAndHttpsInAnyCaseAndNothingThatBendsALink) {
    using namespace std::string_literals;
    // No row is opened without being fetched: a space, newline or DEL after a good scheme costs
    // only the second.
    struct Case {
        std::string address;
        bool fetched;
        bool opened;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/feed", true, true},
        {"https://play.example.org/store/apps?id=org.example.game", true, true},
        // The scheme is case-insensitive.
        {"HTTP://example.org/", true, true},
        {"HttpS://example.org/", true, true},
        {"http://example.org/a b", true, false},
        {"https://example.org/\n--version", true, false},
        {"https://example.org/\x7f", true, false},
        {"http://example.org/\0.evil"s, false, false},
        {"http:/example.org/", false, false},
        {"http:example.org", false, false},
        {"ftp://example.org/", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"market://details?id=x", false, false},
        {" http://example.org/", false, false},
        {"-h", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        // The checks below do not stop the loop, so the trace tells which address failed.
        SCOPED_TRACE(c.address);
        EXPECT_EQ(engine::isHttpAddress(c.address), c.fetched);
        EXPECT_EQ(engine::isOpenableLink(c.address), c.opened);
    }
}

}  // namespace
