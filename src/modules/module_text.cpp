#include "modules/module_text.h"

#include "text/utf8.h"

namespace modules {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::string FromModuleText(const char16_t* text) {
  std::string out;
  if (!text) return out;
  std::size_t n = 0;
  while (n < kMaxModuleText && text[n] != 0) ++n;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      text::AppendUtf8(out,
                       0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      text::AppendUtf8(out, kReplacement);
    } else {
      text::AppendUtf8(out, u);
    }
  }
  return out;
}

std::u16string ToModuleText(std::string_view utf8) {
  std::u16string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i++]);
    char32_t c = b;
    int extra = b >= 0xC2 && b < 0xE0   ? 1
                : b >= 0xE0 && b < 0xF0 ? 2
                : b >= 0xF0 && b < 0xF5 ? 3
                                        : 0;
    if (b >= 0x80 && extra == 0) {
      c = kReplacement;
    } else if (extra > 0) {
      const char32_t least = extra == 3 ? 0x10000 : extra == 2 ? 0x800 : 0x80;
      c = b & (0x3F >> extra);
      int k = 0;
      for (; k < extra && i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;
           ++k)
        c = (c << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
      if (k < extra || c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = kReplacement;
    }
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

}  // namespace modules
