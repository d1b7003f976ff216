#pragma once
// UTF-8 <-> UTF-16 for strings that cross to Java. JNI's own "UTF" functions speak modified
// UTF-8 (NUL as two bytes, characters beyond the BMP as two surrogates of three bytes each) and
// trust their input; handing them a game string with an emoji or a cut-off byte corrupts it or
// aborts the VM under -Xcheck:jni. So strings cross as UTF-16, converted here.

#include <string>
#include <string_view>

namespace engine::jni {

// Bytes that are not well-formed UTF-8 (stray continuation bytes, overlong forms, encoded
// surrogates, values past U+10FFFF, a sequence cut short) become U+FFFD, one per bad sequence.
std::u16string utf8ToUtf16(std::string_view utf8);
// A surrogate without its partner becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine::jni
