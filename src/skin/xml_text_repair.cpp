#include "skin/xml_text_repair.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string_view>
#include <type_traits>

#include "text/utf8.h"

namespace skin {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Windows-1252 code points of the bytes 0x80..0x9F (0 where the code page
// leaves a byte undefined; those keep their Latin-1 value).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t Windows1252(std::uint8_t c) {
  return (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80]) ? kCp1252High[c - 0x80] : c;
}

// Length of a valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8SequenceLength(std::span<const std::uint8_t> s, std::size_t i) {
  std::uint8_t c = s[i];
  std::size_t n;
  char32_t min;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0)
    n = 2, min = 0x80;
  else if ((c & 0xF0) == 0xE0)
    n = 3, min = 0x800;
  else if ((c & 0xF8) == 0xF0)
    n = 4, min = 0x10000;
  else
    return 0;
  if (i + n > s.size()) return 0;
  char32_t cp = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((s[i + k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[i + k] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string NormaliseLines(std::span<const std::uint8_t> bytes, ByteEncoding encoding) {
  const bool utf8 = encoding == ByteEncoding::Utf8OrWindows1252;
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16 + 2);
  std::size_t i = 0;
  if (utf8 && bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  bool lineOpen = false;
  while (i < bytes.size()) {
    std::uint8_t c = bytes[i];
    if (c == '\r' || c == '\n') {
      text += kCrLf;
      lineOpen = false;
      i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    lineOpen = true;
    std::size_t n = utf8 ? Utf8SequenceLength(bytes, i) : (c < 0x80 ? 1 : 0);
    if (n > 0) {
      text.append(reinterpret_cast<const char*>(&bytes[i]), n);
      i += n;
    } else {
      text::AppendUtf8(text, Windows1252(c));
      ++i;
    }
  }
  if (lineOpen) text += kCrLf;
  return text;
}

std::int32_t DecimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<std::int32_t>(value);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  out.append(text, pos);
  text.swap(out);
}

bool ParseXmlText(std::string_view text, void* user, XML_StartElementHandler onStart,
                  XML_EndElementHandler onEnd, XML_CharacterDataHandler onText) {
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> owned(
      XML_ParserCreate("UTF-8"), &XML_ParserFree);
  XML_Parser parser = owned.get();
  if (!parser) return false;
  XML_SetUserData(parser, user);
  XML_SetElementHandler(parser, onStart, onEnd);
  XML_SetCharacterDataHandler(parser, onText);
  // In pieces: Expat takes int lengths.
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const int piece = static_cast<int>(std::min<std::size_t>(left, 1 << 20));
    if (XML_Parse(parser, data, piece, XML_FALSE) != XML_STATUS_OK) return false;
    data += piece;
    left -= static_cast<std::size_t>(piece);
  }
  return XML_Parse(parser, nullptr, 0, XML_TRUE) == XML_STATUS_OK;
}

void RepairAmpersands(std::string& text) {
  ReplaceAll(text, "&amp;", "&");
  ReplaceAll(text, "&", "&amp;");
}

}  // namespace skin
