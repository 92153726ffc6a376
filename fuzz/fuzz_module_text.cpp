// Texts from skin modules: arbitrary UTF-16 units to UTF-8 (bounded, always
// valid UTF-8) and arbitrary bytes to UTF-16 and back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "modules/module_text.h"

namespace {

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80                  ? 0
                  : (b >= 0xC2 && b < 0xE0) ? 1
                  : (b >= 0xE0 && b < 0xF0) ? 2
                  : (b >= 0xF0 && b < 0xF5) ? 3
                                            : -1;
    if (n < 0) return false;
    char32_t c = n == 0 ? b : b & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    const char32_t least = n == 3 ? 0x10000 : n == 2 ? 0x800 : n == 1 ? 0x80 : 0;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  const std::string utf8 = modules::FromModuleText(units.c_str());
  if (!ValidUtf8(utf8) || utf8.size() > 3 * modules::kMaxModuleText) std::abort();

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string back = modules::ToModuleText(bytes);
  const std::string again = modules::FromModuleText(back.c_str());
  if (!ValidUtf8(again)) std::abort();
  // Valid UTF-8 without zeros survives the round trip (up to the bound).
  if (ValidUtf8(bytes) && bytes.find('\0') == std::string::npos &&
      back.size() < modules::kMaxModuleText && again != bytes)
    std::abort();
  return 0;
}
