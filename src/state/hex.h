#pragma once
#include <cstdint>
#include <string_view>

namespace state {

// Hexadecimal text to integer without validation, character by character:
// each character (code point) is upper-cased, then value = value * 16 +
// (code - 55 for codes above 60, else code - 48). "1a" gives 26, "G" gives
// 16, "" gives 0, and a non-ASCII character counts by its code point ("°",
// U+00B0, counts 121). Arithmetic wraps modulo 2^32 instead of overflowing.
std::int32_t HexToInt(std::u32string_view characters);
// The same for a UTF-8 text, read as its characters.
std::int32_t HexToInt(std::string_view utf8);

}  // namespace state
