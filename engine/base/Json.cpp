/*
 * Writes JSON values as one compact line and parses JSON text with a limit on nesting. jsonLine()
 * hands the value to append(), which walks it recursively and passes numbers and strings to their
 * own helpers, all adding to one output string. parseJson() reports bad input through its error
 * argument and a null value rather than an exception. floatToDouble() prepares floats earlier,
 * when they are stored in a value, so that they later print short.
 */
#include "engine/base/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/base/Utf8.h"

namespace engine {
namespace {

constexpr int kMaxDepth = 512;
// Below this limit a double holds every whole number exactly, and the value also fits a long long.
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[40];
    // Whole values take the integer path, so 3.0 prints as 3 and negative zero as 0. The size test
    // also keeps the cast to long long in range.
    if (v == std::trunc(v) && std::fabs(v) < kExactIntegers) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        out += buf;
        return;
    }
    // Tries the shorter forms first: 0.1 reads back at 15 digits, while 0.1 + 0.2 needs 17 and
    // prints 0.30000000000000004. Seventeen digits are enough for any finite double, so the last
    // try always fits.
    for (int digits : {15, 16, 17}) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    out += buf;
}

// Integers print as they are where a double holds them exactly, and as that double beyond, so
// a number reads the same however it was stored.
template <typename Integer>
void appendInteger(std::string& out, Integer v) {
    // 9007199254740993 becomes 9007199254740992 as a double, fails this test and prints as the
    // latter, just as it would had it been stored as a double.
    if (std::fabs(static_cast<double>(v)) < kExactIntegers) {
        out += std::to_string(v);
        return;
    }
    appendNumber(out, static_cast<double>(v));
}

void appendString(std::string& out, const std::string& raw) {
    std::string repaired;
    // Valid text is used in place without a copy; repaired is declared outside so that the
    // reference stays good for the whole loop.
    const std::string& s = isValidUtf8(raw) ? raw : (repaired = validUtf8(raw));
    auto escape = [&out](unsigned code) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", code);
        out += buf;
    };
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        const auto ch = static_cast<unsigned char>(s[i]);
        // Gives 0 past the end, which matches none of the ranges tested below, so a sequence cut
        // short is not read beyond the string.
        const auto next = [&](size_t k) {
            return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u;
        };
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (ch < 0x20 || ch == 0x7f) {
                    escape(ch);
                } else if (ch == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
                    escape(next(1));  // U+0080..U+009F
                    i += 1;
                } else if (ch == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
                    escape(next(2) == 0xA8 ? 0x2028 : 0x2029);
                    // Skips the two continuation bytes; the loop's own step covers the lead byte.
                    i += 2;
                } else {
                    out += static_cast<char>(ch);  // UTF-8 passes through
                }
        }
    }
    out += '"';
}

// Recurses once per nesting level, so the depth of the value sets the stack used. Object members
// come out in the order the value holds them.
void append(std::string& out, const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            out += "null";
            return;
        case Json::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            appendInteger(out, v.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            appendInteger(out, v.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            appendNumber(out, v.get<double>());
            return;
        case Json::value_t::string:
            appendString(out, v.get_ref<const std::string&>());
            return;
        case Json::value_t::binary:
            out += "null";  // never built here
            return;
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& e : v) {
                if (!first) out += ',';
                first = false;
                append(out, e);
            }
            out += ']';
            return;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, e] : v.items()) {
                if (!first) out += ',';
                first = false;
                // Keys get the same repair and escaping as string values, so a line break in a key
                // cannot split the line either.
                appendString(out, key);
                out += ':';
                append(out, e);
            }
            out += '}';
            return;
        }
    }
}

// A type of its own, not derived from Json::exception, so it passes through the parser and reaches
// its own catch.
struct TooDeep : std::runtime_error {
    TooDeep() : std::runtime_error("nesting too deep") {}
};

}  // namespace

// Prints the float with 6 to 9 digits until strtof gives the same float, then reads that text as a
// double: 0.15f gives "0.15" and so 0.15. Nine digits are enough for any finite float. NaN and
// infinities pass through unchanged.
double floatToDouble(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) return std::strtod(buf, nullptr);
    }
    return static_cast<double>(v);
}

std::string jsonLine(const Json& value) {
    std::string out;
    append(out, value);
    return out;
}

Json parseJson(std::string_view text, std::string* error) {
    // The parser itself keeps no stack per level, but deep values are no use here and
    // expensive to hold: refuse them as they open.
    const Json::parser_callback_t depthLimit = [](int depth, Json::parse_event_t event, Json&) {
        if (depth > kMaxDepth && (event == Json::parse_event_t::object_start ||
                                  event == Json::parse_event_t::array_start))
            throw TooDeep();
        // True tells the parser to keep the value; false would drop it from the result.
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), depthLimit);
    } catch (const TooDeep& e) {
        if (error) *error = e.what();
    } catch (const Json::exception& e) {
        if (error) *error = e.what();
    }
    // The text "null" parses to this same value, so only the error string tells the two apart. It
    // is left untouched on success, so a caller should pass it in empty.
    return Json();
}

}  // namespace engine
