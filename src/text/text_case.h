#pragma once
// Letter-case helpers for file names: the program compares endings such as
// ".bmp" in any letter case.
#include <string>
#include <string_view>

namespace text {

// ASCII letters lowered; other bytes (UTF-8 included) unchanged.
std::string LowerAscii(std::string_view text);
// The last `count` characters of `text` lowered (all of it when shorter).
std::string LowerTail(std::string_view text, std::size_t count);
// True when `text` ends with `tail` (given in lower case) in any letter case.
bool EndsWithLower(std::string_view text, std::string_view tail);
// UTF-8 text with its letters lowered for comparing names without regard to
// case: ASCII and the Latin-1 letters (U+00C0 to U+00DE, not U+00D7), the
// letters of the Windows-1252 texts skins come with. Other bytes unchanged.
std::string FoldCase(std::string_view utf8);

}  // namespace text
