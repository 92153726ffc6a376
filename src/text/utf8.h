#pragma once
// UTF-8 and Windows-1252, the two encodings texts come in: UTF-8 inside the
// program, Windows-1252 in older skin files and in the skin database's
// catalogue. Decoding is strict: only well-formed UTF-8 is read as such
// (no overlong forms, no surrogates, nothing beyond U+10FFFF).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends `codePoint` (at most U+10FFFF, not a surrogate) as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

struct Utf8Char {
  char32_t codePoint = kReplacementCharacter;
  std::size_t length = 1;  // bytes read, at least 1
  bool valid = false;
};

// Reads the character at text[pos] (pos < text.size()). A byte that does
// not start a well-formed sequence — a stray continuation byte, an overlong
// form, a surrogate, a value beyond U+10FFFF, a sequence cut short — gives
// valid == false with U+FFFD, and `length` covers the longest start of a
// sequence that was well-formed so far (at least the one byte), so that one
// replacement stands for it.
Utf8Char DecodeUtf8(std::string_view text, std::size_t pos);

// Cuts `text` to at most `limit` bytes at a character edge: a UTF-8
// sequence the cut would leave incomplete goes too.
void CutToCharacter(std::string& text, std::size_t limit);

// The characters (code points) of a UTF-8 text, read with DecodeUtf8: what
// is not well-formed UTF-8 becomes U+FFFD.
std::u32string CodePointsOf(std::string_view utf8);

// Code points of the Windows-1252 bytes 0x80..0x9F. The five bytes the code
// page leaves undefined map to the C1 control of the same value, as Windows
// does; every other byte is its Latin-1 code point.
inline constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t FromWindows1252(std::uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

// The Windows-1252 byte of `codePoint`; none when the code page lacks it.
std::optional<std::uint8_t> ToWindows1252(char32_t codePoint);

}  // namespace text
