#include "text/utf8.h"

namespace text {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u32string DecodeUtf8(std::string_view utf8) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i++]);
    const int extra = b >= 0xC2 && b < 0xE0   ? 1
                      : b >= 0xE0 && b < 0xF0 ? 2
                      : b >= 0xF0 && b < 0xF5 ? 3
                                              : 0;
    if (b < 0x80) {
      out += b;
      continue;
    }
    if (extra == 0) {
      out += kReplacement;
      continue;
    }
    const char32_t least = extra == 3 ? 0x10000 : extra == 2 ? 0x800 : 0x80;
    char32_t c = b & (0x3F >> extra);
    int k = 0;
    for (; k < extra && i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;
         ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
    out += k < extra || c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) ? kReplacement : c;
  }
  return out;
}

}  // namespace text
