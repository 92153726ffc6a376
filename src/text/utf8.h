#pragma once
// UTF-8 encoding of one code point, shared by the text conversions.
#include <string>

namespace text {

// Appends `codePoint` (at most U+10FFFF, not a surrogate) as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace text
