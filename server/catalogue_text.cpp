#include "catalogue_text.h"

#include <cstdint>

namespace skindbserver {

namespace {

// Unicode code points of Windows-1252 bytes 0x80..0x9F (0 = undefined).
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char EncodeOne(char32_t c) {
  if (c < 0x20 || c == 0x7F) return ' ';
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

std::string ToWindows1252(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    bool valid = length > 0 && i + length <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto n = static_cast<unsigned char>(utf8[i + k]);
      valid = (n & 0xC0) == 0x80;
      c = (c << 6) | (n & 0x3F);
    }
    if (!valid) {  // not UTF-8: the byte is taken as Windows-1252 already
      out += static_cast<char>(b < 0x20 ? ' ' : b);
      ++i;
      continue;
    }
    out += EncodeOne(c);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string CatalogueText(const std::string& utf8) {
  std::string out;
  for (char c : ToWindows1252(utf8)) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += '\x8B';  // "‹"
    else
      out += c;
  }
  return out;
}

std::string CatalogueAttribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_' || c == ',';
    // Works on bytes, so a UTF-8 "é" gives two underscores.
    out += plain ? c : '_';
  }
  return out;
}

}  // namespace skindbserver
