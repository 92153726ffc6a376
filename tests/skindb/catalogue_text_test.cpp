#include "server/publish/catalogue_text.h"

#include <gtest/gtest.h>

namespace {

// The skin-database server writes names in Windows-1252: an overlong or
// otherwise malformed sequence is not read as the character it imitates.
TEST(Utf8, CatalogueNamesReadUtf8Strictly) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"Gr\xC3\xBCn \xE2\x82\xAC", "Gr\xFCn \x80"},
      {"\xC0\xBC", "\xC0\xBC"},          // overlong "<" stays two Latin-1 bytes
      {"\xC0\xA6", "\xC0\xA6"},          // overlong "&"
      {"\xED\xA0\x80", "\xED\xA0\x80"},  // a surrogate: its bytes as they are
      {"\xF0\x9F\x98\x80", "?"},         // not in the code page
      {"a\tb\x7F\xC2\x81", "a b  "},     // control characters, C1 included
  };
  for (const Case& c : cases)
    EXPECT_EQ(skindbserver::ToWindows1252(std::string(c.in)), c.out)
        << testing::PrintToString(c.in);
}

// Names printed by the build never steer the terminal: control characters
// and bytes that are not UTF-8 are shown as escapes, the rest as it is.
TEST(TerminalText, EscapesControlsAndBytesThatAreNotUtf8) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"plain name/with spaces", "plain name/with spaces"},
      {"Gr\xC3\xBCn \xE2\x82\xAC \\", "Gr\xC3\xBCn \xE2\x82\xAC \\"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"\x1b[31mred\x7F", "\\x1b[31mred\\x7f"},
      {std::string_view("nul\0end", 7), "nul\\x00end"},
      {"csi\xC2\x9B"
       "2J",
       "csi\\u009b2J"},  // C1 as UTF-8
      {"raw\x9B"
       "2J",
       "raw\\x9b2J"},  // a lone byte 8-bit terminals read as C1
      {"cut\xE2\x82", "cut\\xe2\\x82"},
      {"rtl\xE2\x81\xA9\xE2\x80\xAE!", "rtl\\u2069\\u202e!"},  // bidirectional controls
  };
  for (const Case& c : cases)
    EXPECT_EQ(skindbserver::TerminalText(c.in), c.out) << testing::PrintToString(c.in);
}

}  // namespace
