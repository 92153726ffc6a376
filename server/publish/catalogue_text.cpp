#include "server/publish/catalogue_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "text/bidi_controls.h"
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

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const text::Utf8Char read = text::DecodeUtf8(text, i);
    const char32_t c = read.codePoint;
    char escape[16];
    if (!read.valid) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[i]));
      out += escape;
      ++i;
      continue;
    }
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
      out += escape;
    } else if ((c >= 0x80 && c < 0xA0) || text::IsBidiControl(c)) {
      // C1 controls, and the bidirectional controls, which would reorder
      // the rest of the terminal's line.
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out.append(text.substr(i, read.length));
    }
    i += read.length;
  }
  return out;
}

}  // namespace skindbserver
