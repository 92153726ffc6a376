#include "text/terminal_text.h"

#include <cstdio>

#include "text/bidi_controls.h"
#include "text/utf8.h"

namespace text {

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

}  // namespace text
