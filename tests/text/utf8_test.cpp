/*
 * Checks UTF-8 decoding against a table of valid and malformed sequences, and the Windows-1252
 * conversion in both directions. Valid rows are also encoded again and must give back the same
 * bytes.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, DecodesOnlyWellFormedSequences) {
  struct Case {
    std::string_view bytes;
    char32_t codePoint;  // U+FFFD where not valid
    // How many bytes the decoder consumes. For a malformed sequence this is the part that could
    // still have begun a valid one, at least 1: E2 82 followed by "A" gives 2, so the "A" is left
    // for the next read.
    std::size_t length;
    bool valid;
  } cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xBC", 0xFC, 2, true},
      {"\xE2\x82\xAC", 0x20AC, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"\xED\x9F\xBF", 0xD7FF, 3, true},
      // Overlong forms: "/" in two, three and four bytes.
      {"\xC0\xAF", 0xFFFD, 1, false},
      {"\xC1\xBF", 0xFFFD, 1, false},
      {"\xE0\x80\xAF", 0xFFFD, 1, false},
      {"\xF0\x80\x80\xAF", 0xFFFD, 1, false},
      // Surrogates, past U+10FFFF, bytes that never lead.
      {"\xED\xA0\x80", 0xFFFD, 1, false},
      {"\xF4\x90\x80\x80", 0xFFFD, 1, false},
      {"\xF5\x80\x80\x80", 0xFFFD, 1, false},
      {"\x80", 0xFFFD, 1, false},
      {"\xFF", 0xFFFD, 1, false},
      // Cut short: the well-formed start counts as one.
      {"\xE2\x82", 0xFFFD, 2, false},
      {"\xE2\x82"
       "A",
       0xFFFD, 2, false},
      {"\xF0\x9F\x98", 0xFFFD, 3, false},
      {"\xC3", 0xFFFD, 1, false},
  };
  for (const Case& c : cases) {
    const text::Utf8Char read = text::DecodeUtf8(c.bytes, 0);
    EXPECT_EQ(read.valid, c.valid) << testing::PrintToString(c.bytes);
    EXPECT_EQ(read.codePoint, c.codePoint) << testing::PrintToString(c.bytes);
    EXPECT_EQ(read.length, c.length) << testing::PrintToString(c.bytes);
    if (c.valid) {
      std::string again;
      text::AppendUtf8(again, read.codePoint);
      EXPECT_EQ(again, c.bytes);
    }
  }
}

TEST(Utf8, Windows1252BothWays) {
  // The round trip must hold for all 256 bytes, so the undefined ones need a code point of their
  // own too.
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = text::FromWindows1252(static_cast<std::uint8_t>(b));
    EXPECT_EQ(text::ToWindows1252(cp), b) << b;
  }
  EXPECT_EQ(text::FromWindows1252(0x80), 0x20AC);
  EXPECT_EQ(text::FromWindows1252(0x9F), 0x0178);
  EXPECT_EQ(text::FromWindows1252(0x81), 0x0081);  // undefined: its C1 control
  EXPECT_EQ(text::ToWindows1252(0x2122), 0x99);
  // A code point with no Windows-1252 byte gives nullopt, not a substitute character.
  EXPECT_EQ(text::ToWindows1252(0x0100), std::nullopt);
  EXPECT_EQ(text::ToWindows1252(0x1F600), std::nullopt);
}

}  // namespace
