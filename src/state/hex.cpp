#include "state/hex.h"

namespace state {

std::int32_t HexToInt(std::string_view text) {
  std::uint32_t value = 0;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    std::uint32_t digit = c > 60 ? c - 55u : c - 48u;
    value = value * 16u + digit;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace state
