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

}  // namespace text
