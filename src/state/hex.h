#pragma once
#include <cstdint>
#include <string_view>

namespace state {

// Hexadecimal text to integer without validation: upper-cases each
// character, then value = value * 16 + (code - 55 for codes above 60, else
// code - 48). "1a" gives 26, "G" gives 16, "" gives 0. Arithmetic wraps
// modulo 2^32 instead of overflowing.
std::int32_t HexToInt(std::string_view text);

}  // namespace state
