#pragma once
// The pre-pass every hand-written XML text of the program goes through
// before Expat sees it (skin.xml and the skin-database catalogue): lines
// joined with CR LF, the bytes turned into UTF-8, and raw ampersands
// repaired so that "Tom & Jerry" parses.
#include <expat.h>

#include <cstdint>
#include <span>
#include <string>

namespace skin {

enum class ByteEncoding {
  Utf8OrWindows1252,  // valid UTF-8 kept, any other byte taken as Windows-1252
  Windows1252,        // every byte is one Windows-1252 character
};

// Reads the bytes line by line (a line ends at CR, LF or CR LF) and joins
// the lines with CR LF after each, as UTF-8. A leading UTF-8 byte-order mark
// is dropped in the Utf8OrWindows1252 reading.
std::string NormaliseLines(std::span<const std::uint8_t> bytes, ByteEncoding encoding);

// Every "&amp;" turned into "&", then every "&" into "&amp;".
void RepairAmpersands(std::string& text);

// Where and why a text is not well-formed, as Expat says it: the line (from
// 1), the byte offset in that line (from 0) and Expat's reason.
struct XmlError {
  long line = 0;
  long byteColumn = 0;
  std::string reason;
};

// Parses the whole UTF-8 text (whatever its declaration says) with a fresh
// Expat parser that calls the handlers with `user` as their data. False when
// it is not well-formed or no parser can be made, with *error (when given)
// saying where and why.
bool ParseXmlText(std::string_view text, void* user, XML_StartElementHandler onStart,
                  XML_EndElementHandler onEnd, XML_CharacterDataHandler onText,
                  XmlError* error = nullptr);

// The column (from 1, in characters) at which a byte offset of line `line`
// of the repaired text lies in `unrepaired`, the same text before
// RepairAmpersands: what an editor shows for the place Expat named.
long UnrepairedColumn(std::string_view unrepaired, long line, long byteColumn);

// Decimal digits after optional spaces, tabs and sign, as hand-written XML
// carries numbers; stops at the first other character and saturates at the
// int32 range instead of overflowing ("abc" is 0).
std::int32_t DecimalValue(std::string_view text);

// Replaces every occurrence of `from` (not empty) by `to`, left to right.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

}  // namespace skin
