/*
 * Reads text as hexadecimal digits without rejecting anything; the UTF-8 form decodes to code
 * points and shares the same loop.
 */
#include "state/hex.h"

#include "text/utf8.h"

namespace state {

std::int32_t HexToInt(std::u32string_view characters) {
  std::uint32_t value = 0;
  for (char32_t c : characters) {
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    const std::uint32_t code = static_cast<std::uint32_t>(c);
    // Unsigned on purpose: "/" (47) wraps to 2^32 - 1 and so counts as -1.
    const std::uint32_t digit = code > 60 ? code - 55u : code - 48u;
    value = value * 16u + digit;
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t HexToInt(std::string_view utf8) { return HexToInt(text::CodePointsOf(utf8)); }

}  // namespace state
