#include "app/findings_json.h"

#include <cstdio>

namespace app {

namespace {

// Length of the well-formed UTF-8 sequence at text[at], or 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF or a sequence cut short).
std::size_t Utf8SequenceAt(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
  };
  const unsigned lead = byte(0);
  std::size_t length;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// The bytes of `text` as a JSON array of numbers.
std::string JsonBytes(const std::string& text) {
  std::string out = "[";
  for (std::size_t i = 0; i < text.size(); ++i)
    out += (i ? ", " : "") + std::to_string(static_cast<unsigned char>(text[i]));
  return out + "]";
}

}  // namespace

bool IsUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) {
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
          out.append(text, at, length);
        }
    }
    at += length;
  }
  return out + "\"";
}

std::string FindingsJson(const skin::CheckResult& result,
                         const std::function<std::string(const std::string&)>& fileName) {
  std::string out = "[";
  for (std::size_t i = 0; i < result.findings.size(); ++i) {
    const skin::CheckFinding& f = result.findings[i];
    const std::string file = fileName ? fileName(f.file) : f.file;
    out += (i ? ",\n " : "") + std::string("{\"severity\": ") +
           JsonString(f.severity == skin::CheckFinding::Severity::Error ? "error" : "warning") +
           ", \"file\": " + JsonString(file) +
           (IsUtf8(file) ? "" : ", \"file_bytes\": " + JsonBytes(file)) +
           ", \"message\": " + JsonString(f.message) + "}";
  }
  return out + "]";
}

}  // namespace app
