// Strings cross to Java as UTF-16. Game strings (feed texts, store links) may hold any bytes;
// what is not well-formed UTF-8 must arrive as U+FFFD, never as bytes the VM misreads. Strings
// from Java (selector data, store values, message parameters, folders) may hold surrogates
// without their partners; inside the game they must be well-formed UTF-8.

#include <gtest/gtest.h>
#include <iconv.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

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
        {"a low then a high (the pair reversed)", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDE00\xD83D"},
        {"a high before the first unit past the lows", "\xEF\xBF\xBD\xEE\x80\x80", u"\xDBFF\xE000"},
        {"a high before NUL", std::string("\xEF\xBF\xBD\0", 4), std::u16string(u"\xD800\0", 2)},
        {"the first pair", "\xF0\x90\x80\x80", u"\xD800\xDC00"},
        {"the last pair", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.what;
}

// The C library's converter, as a judge that is not ours: UTF-8 to UTF-16 (host order), or
// nothing when the bytes are not well-formed UTF-8.
std::optional<std::u16string> libcUtf8ToUtf16(const std::string& utf8) {
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in = utf8;
    std::vector<char> out(in.size() * 2 + 4);
    char* inp = in.data();
    size_t inLeft = in.size();
    char* outp = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    std::u16string units;
    for (const char* p = out.data(); p + 1 < outp; p += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                              static_cast<unsigned char>(p[1]) << 8));
    return units;
}

// What a Java string should become: its unpaired surrogates replaced, everything else kept.
std::u16string withLoneSurrogatesReplaced(std::u16string_view in) {
    std::u16string out;
    for (size_t i = 0; i < in.size(); ++i) {
        const char16_t u = in[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            out.push_back(u);
            out.push_back(in[++i]);
        } else {
            out.push_back(high || low ? u'\uFFFD' : u);
        }
    }
    return out;
}

// Every string that comes from Java, however broken its UTF-16, becomes UTF-8 that the C
// library accepts, and means the same text with only the lone surrogates replaced.
TEST(Utf, AnyJavaStringBecomesWellFormedUtf8) {
    ASSERT_TRUE(libcUtf8ToUtf16("ok").has_value()) << "no UTF-8 converter in the C library";
    // Every single unit, then random strings over the units where surrogate handling can go
    // wrong (and a few random ones).
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const std::u16string one(1, static_cast<char16_t>(u));
        const auto back = libcUtf8ToUtf16(utf16ToUtf8(one));
        ASSERT_TRUE(back.has_value()) << "unit " << static_cast<unsigned>(u);
        ASSERT_EQ(*back, withLoneSurrogatesReplaced(one)) << "unit " << static_cast<unsigned>(u);
    }
    const char16_t edges[] = {0x0000, 0x007F, 0x0080, 0x07FF, 0x0800, 0xD7FF, 0xD800, 0xDBFF,
                              0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF, u'a',   0xD83D, 0xDE00};
    std::mt19937 random(7);
    for (int n = 0; n < 20000; ++n) {
        std::u16string text(random() % 9, u'\0');
        for (char16_t& unit : text)
            unit = random() % 4 == 0 ? static_cast<char16_t>(random())
                                     : edges[random() % std::size(edges)];
        const std::string utf8 = utf16ToUtf8(text);
        const auto back = libcUtf8ToUtf16(utf8);
        ASSERT_TRUE(back.has_value()) << "case " << n;
        ASSERT_EQ(*back, withLoneSurrogatesReplaced(text)) << "case " << n;
        ASSERT_EQ(utf8ToUtf16(utf8), *back) << "case " << n;
    }
}

}  // namespace
