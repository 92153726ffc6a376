#include "text/json_text.h"

#include <cstdio>

#include "text/utf8.h"

namespace text {

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char read = DecodeUtf8(text, at);
    if (!read.valid) return false;
    at += read.length;
  }
  return true;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const Utf8Char read = DecodeUtf8(text, at);
    if (!read.valid) {  // one replacement a byte
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out.append(text.substr(at, read.length));
        }
    }
    at += read.length;
  }
  return out + "\"";
}

}  // namespace text
