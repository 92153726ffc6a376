#pragma once
// UTF-8 encoding and decoding of code points, shared by the text
// conversions.
#include <string>
#include <string_view>

namespace text {

// Appends `codePoint` (at most U+10FFFF, not a surrogate) as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// The characters (code points) of a UTF-8 text. A byte that starts no valid
// sequence, a cut sequence, an overlong form, a surrogate and anything past
// U+10FFFF each become one U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace text
