// Strings cross to Java as UTF-16. Game strings (feed texts, store links) may hold any bytes;
// what is not well-formed UTF-8 must arrive as U+FFFD, never as bytes the VM misreads.

#include <gtest/gtest.h>

#include <string>

#include "engine/backends/jni/Utf.h"

namespace {

using engine::jni::utf16ToUtf8;
using engine::jni::utf8ToUtf16;

struct Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf, WellFormedTextRoundTrips) {
    const Case cases[] = {
        {"empty", "", u""},
        {"ascii with NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two bytes", "na\xC3\xAFve", u"na\u00EFve"},
        {"three bytes", "\xE2\x9C\x93", u"\u2713"},
        {"four bytes (a surrogate pair)", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"last before the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.what;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.what;
    }
}

TEST(Utf, MalformedUtf8BecomesReplacementCharacters) {
    const Case cases[] = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong two-byte slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut short at the end", "ok\xE2\x9C", u"ok\uFFFD"},
        // The byte that breaks a sequence starts over and is read on its own.
        {"cut short before ascii", "\xE2\x9Cz", u"\uFFFDz"},
        {"cut short before a new sequence", "\xF0\x9F\xC3\xAF", u"\uFFFD\u00EF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.what;
}

TEST(Utf, UnpairedSurrogatesBecomeReplacementCharacters) {
    const Case cases[] = {
        {"lone high at the end", "x\xEF\xBF\xBD", u"x\xD83D"},
        {"lone low", "\xEF\xBF\xBDy", u"\xDE00y"},
        {"high then ascii", "\xEF\xBF\xBDz", u"\xD83Dz"},
        {"two highs then a low", "\xEF\xBF\xBD\xF0\x9F\x98\x80", u"\xD83D\xD83D\xDE00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.what;
}

}  // namespace
