/*
 * Checks, repairs and decodes UTF-8 with the utf8.h library, with the repair step shared by the
 * decoder.
 */
#include "engine/base/Utf8.h"

#include <iterator>

#include <utf8.h>

namespace engine {

bool isValidUtf8(std::string_view text) {
    return utf8::is_valid(text.begin(), text.end());
}

std::string validUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out),
                          static_cast<uint32_t>(kReplacementCharacter));
    return out;
}

std::u32string utf32(std::string_view text) {
    // The repair comes first because utf8to32 throws on ill-formed input; on repaired text it has
    // nothing to reject.
    const std::string valid = validUtf8(text);
    std::u32string out;
    out.reserve(valid.size());
    utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

}  // namespace engine
