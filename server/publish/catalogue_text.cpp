#include "server/publish/catalogue_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "text/utf8.h"

namespace skindbserver {

std::string ToWindows1252(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const text::Utf8Char read = text::DecodeUtf8(utf8, i);
    // Not UTF-8: the byte is taken as Windows-1252 already.
    const char32_t c =
        read.valid ? read.codePoint : text::FromWindows1252(static_cast<std::uint8_t>(utf8[i]));
    i += read.valid ? read.length : 1;
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      out += ' ';  // control characters, C1 included
    } else if (const std::optional<std::uint8_t> byte = text::ToWindows1252(c)) {
      out += static_cast<char>(*byte);
    } else {
      out += '?';
    }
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
    out += plain ? c : '_';
  }
  return out;
}

}  // namespace skindbserver
