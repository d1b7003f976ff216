#pragma once
// Text from outside (the promotion feed, the store file, scripts, the Java side) is bytes that
// claim to be UTF-8. Whatever passes it on (the trace, the store, labels, JNI strings) makes it
// well-formed here first, so one stray byte never breaks a JSON line or a Java string.

#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// True when `text` is well-formed UTF-8: no stray continuation bytes, overlong forms, encoded
// surrogates, values past U+10FFFF or sequences cut short. NUL is a character like any other.
bool isValidUtf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD: one for a sequence that starts well
// and breaks off (or decodes to a surrogate, an overlong form or past U+10FFFF), one for each byte
// that cannot start a character. Well-formed text comes back unchanged, byte for byte.
std::string validUtf8(std::string_view text);

// The characters of `text`, ill-formed sequences read as validUtf8() reads them.
std::u32string utf32(std::string_view text);

}  // namespace engine
