/*
 * Converts text between UTF-16 and UTF-8 one code point at a time, joining surrogate pairs on the
 * way in and splitting them on the way out.
 */
#include "modules/module_text.h"

#include "text/utf8.h"

namespace modules {

std::string FromModuleText(const char16_t* text) {
  std::string out;
  if (!text) return out;
  std::size_t n = 0;
  while (n < kMaxModuleText && text[n] != 0) ++n;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = text[i];
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. A pair split by the length limit counts
    // as unpaired.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      text::AppendUtf8(out,
                       0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      text::AppendUtf8(out, text::kReplacementCharacter);
    } else {
      text::AppendUtf8(out, u);
    }
  }
  return out;
}

std::u16string ToModuleText(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const text::Utf8Char read = text::DecodeUtf8(utf8, i);
    i += read.length;
    const char32_t c = read.codePoint;  // U+FFFD for what is not UTF-8
    if (c >= 0x10000) {
      // The reverse split: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

}  // namespace modules
