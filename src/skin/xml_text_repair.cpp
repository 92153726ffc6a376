/*
 * Turns the bytes of hand-written XML into UTF-8 text that Expat can take, runs Expat over it and
 * carries an error position back to the text as it stood before the repair. NormaliseLines comes
 * first, since UnrepairedColumn finds its lines by their CR LF, then RepairAmpersands, then
 * ParseXmlText. No state is kept between calls.
 */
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

}  // namespace

std::string NormaliseLines(std::span<const std::uint8_t> bytes, ByteEncoding encoding) {
  const bool utf8 = encoding == ByteEncoding::Utf8OrWindows1252;
  const std::string_view chars(reinterpret_cast<const char*>(bytes.data()), bytes.size());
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
      // CR LF counts as one line end, so "a\r\n\nb" keeps exactly one blank line.
      i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    lineOpen = true;
    const text::Utf8Char read = utf8 ? text::DecodeUtf8(chars, i) : text::Utf8Char{c, 1, c < 0x80};
    if (read.valid) {
      text.append(chars.substr(i, read.length));
      i += read.length;
    } else {
      // Only this one byte is consumed, so decoding starts afresh at the next: a lone 0xE9 becomes
      // the two bytes of "é" and the text after it is unharmed.
      text::AppendUtf8(text, text::FromWindows1252(c));
      ++i;
    }
  }
  // A last line without a line end gets one; empty input stays empty.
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
    // Held at one above INT_MAX, which another digit cannot push past long long. The extra one
    // lets "-9999999999" come out as -2147483648, while a positive value is cut to INT_MAX below.
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<std::int32_t>(value);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern would be found at the same place for ever.
  if (from.empty()) return;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out += to;
    // The search goes on behind the hit in the old text, so inserted text is not searched again
    // and "&" can become "&amp;".
    pos = hit + from.size();
  }
  out.append(text, pos);
  text.swap(out);
}

bool ParseXmlText(std::string_view text, void* user, XML_StartElementHandler onStart,
                  XML_EndElementHandler onEnd, XML_CharacterDataHandler onText, XmlError* error) {
  // Owned here so that the parser is freed on each return, after `failed` has read its error.
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> owned(
      XML_ParserCreate("UTF-8"), &XML_ParserFree);
  XML_Parser parser = owned.get();
  if (!parser) {
    if (error) *error = {0, 0, "no XML parser can be made"};
    return false;
  }
  const auto failed = [&] {
    if (error) {
      const char* reason = XML_ErrorString(XML_GetErrorCode(parser));
      *error = {static_cast<long>(XML_GetCurrentLineNumber(parser)),
                static_cast<long>(XML_GetCurrentColumnNumber(parser)),
                reason ? reason : "not well-formed"};
    }
    return false;
  };
  XML_SetUserData(parser, user);
  XML_SetElementHandler(parser, onStart, onEnd);
  XML_SetCharacterDataHandler(parser, onText);
  // In pieces: Expat takes int lengths.
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const int piece = static_cast<int>(std::min<std::size_t>(left, 1 << 20));
    if (XML_Parse(parser, data, piece, XML_FALSE) != XML_STATUS_OK) return failed();
    data += piece;
    left -= static_cast<std::size_t>(piece);
  }
  // The empty final piece tells Expat that the text is over; an element left open is reported only
  // here.
  return XML_Parse(parser, nullptr, 0, XML_TRUE) == XML_STATUS_OK || failed();
}

long UnrepairedColumn(std::string_view unrepaired, long line, long byteColumn) {
  std::size_t begin = 0;
  for (long l = 1; l < line; ++l) {
    const std::size_t end = unrepaired.find(kCrLf, begin);
    if (end == std::string_view::npos) return byteColumn + 1;
    begin = end + kCrLf.size();
  }
  const std::string_view rest = unrepaired.substr(begin);
  const std::string_view text = rest.substr(0, rest.find(kCrLf));
  // Each "&" became "&amp;" (five bytes), an "&amp;" stayed itself.
  constexpr std::string_view kAmp = "&amp;";
  std::size_t i = 0;
  long repaired = 0;
  // Walks both texts in step. For "a & b" and byte offset 8, the "&" counts five repaired bytes
  // but one here, so i stops at 4, the "b", which is column 5.
  while (i < text.size() && repaired < byteColumn) {
    if (text[i] == '&') {
      i += text.substr(i).starts_with(kAmp) ? kAmp.size() : 1;
      repaired += static_cast<long>(kAmp.size());
    } else {
      ++i, ++repaired;
    }
  }
  i = std::min(i, text.size());
  // Characters, not bytes: UTF-8 continuation bytes are not counted.
  long column = 1;
  for (std::size_t k = 0; k < i; ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0u) != 0x80u) ++column;
  return column;
}

void RepairAmpersands(std::string& text) {
  // Undoing existing "&amp;" first keeps them from becoming "&amp;amp;". Other entities are not
  // spared: "&lt;" becomes "&amp;lt;" and reaches the handlers as the literal text "&lt;".
  ReplaceAll(text, "&amp;", "&");
  ReplaceAll(text, "&", "&amp;");
}

}  // namespace skin
