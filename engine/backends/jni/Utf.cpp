/*
 * Converts between UTF-8 and UTF-16 without ever failing: malformed input turns into U+FFFD and
 * the conversion goes on. Each direction decodes one code point at a time, checks it, and hands it
 * to the append helper for the other encoding. The helpers do no checking, so the loops must pass
 * them only valid code points. Nothing is shared between calls.
 */
#include "engine/backends/jni/Utf.h"

#include <cstdint>

namespace engine::jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point up to U+10FFFF that is no surrogate. U+1F600 less 0x10000 is 0xF600; its
// upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// The lead byte carries the top bits and each later byte six more: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view in) {
    std::u16string out;
    // Enough for any input: a unit written always uses up at least one byte, and a four-byte
    // sequence yields just two units.
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const auto lead = static_cast<uint8_t>(in[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The lead byte gives the length and the smallest value that length may carry, so
        // overlong forms are caught; the second byte's range is narrowed as the standard's
        // table of well-formed sequences does.
        int length = 0;
        char32_t value = 0;
        uint8_t low = 0x80, high = 0xBF;
        // C0 and C1 are left out because they could only start overlong forms of values below
        // 0x80.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;   // no overlong three-byte forms
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            if (lead == 0xF0) low = 0x90;   // no overlong four-byte forms
            if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
        } else {
            // A stray continuation byte or an impossible lead is replaced alone, so C0 80 gives
            // two U+FFFD.
            appendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < length; ++k, ++j) {
            if (j >= in.size()) {
                ok = false;
                break;
            }
            const auto b = static_cast<uint8_t>(in[j]);
            // Only the second byte has a narrowed range; later ones may be anything from 80 to BF.
            const uint8_t lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
            if (b < lo || b > hi) {
                ok = false;
                break;
            }
            value = (value << 6) | (b & 0x3F);
        }
        // A bad sequence is replaced as a whole up to the byte that broke it, which starts over.
        appendUtf16(out, ok ? value : kReplacement);
        // For E2 82 41, j stops at 41, so the output is one U+FFFD followed by "A". j is always
        // past i, so the loop advances.
        i = j;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view in) {
    std::string out;
    // Only a first guess, since one unit can need three bytes; the string grows as required.
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char16_t u = in[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
                const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                   (static_cast<char32_t>(in[i + 1]) - 0xDC00);
                appendUtf8(out, c);
                // Steps over the low half, which would otherwise be read again as an unpaired
                // surrogate.
                ++i;
            } else {
                // Only the high half is replaced; the unit after it is examined on its own in the
                // next pass.
                appendUtf8(out, kReplacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace engine::jni
