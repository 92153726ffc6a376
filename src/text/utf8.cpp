#include "text/utf8.h"

namespace text {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+00E9 gives C3 (0xC0 | 3) and A9 (0x80 | 0x29).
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

Utf8Char DecodeUtf8(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return {b0, 1, true};
  // The lead byte fixes the length and the range of the second byte, which
  // is what rules out overlong forms, surrogates and values past U+10FFFF.
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  }
  // No valid lead byte: a stray continuation byte, C0, C1 or F5 and above. The default result
  // skips one byte as U+FFFD.
  if (length == 0) return {};
  // Keeps the payload bits of the lead byte: masks 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4.
  char32_t cp = b0 & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const bool fits = pos + i < text.size() && byte(pos + i) >= (i == 1 ? low : 0x80) &&
                      byte(pos + i) <= (i == 1 ? high : 0xBF);
    // `i` counts the bytes accepted so far and leaves out the offending one: E2 82 followed by "A"
    // gives length 2, and "A" is read next.
    if (!fits) return {kReplacementCharacter, i, false};
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  return {cp, length, true};
}

std::u32string CodePointsOf(std::string_view utf8) {
  std::u32string out;
  // Each character takes at least one byte, so the byte count is always enough.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char read = DecodeUtf8(utf8, i);
    out += read.codePoint;
    i += read.length;
  }
  return out;
}

std::optional<std::uint8_t> ToWindows1252(char32_t cp) {
  // U+0080..U+009F are left to the table: U+0081 is found there, U+0080 is not and gives none.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<std::uint8_t>(cp);
  for (std::size_t i = 0; i < kWindows1252High.size(); ++i)
    if (kWindows1252High[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
  return std::nullopt;
}

void CutToCharacter(std::string& text, std::size_t limit) {
  if (text.size() < limit) return;
  text.resize(limit);
  // Drop a UTF-8 sequence the cut left incomplete.
  std::size_t start = text.size();
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (text.size() - (start - 1) < need) text.resize(start - 1);
}

}  // namespace text
