#include "text/text_case.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCase, FoldCaseLowersAsciiAndLatinLetters) {
  struct Case {
    std::string_view in, folded;
  } cases[] = {
      {"Games", "games"},
      {"\xC3\x9C"
       "ber \xC3\x89t\xC3\xA9",
       "\xC3\xBC"
       "ber \xC3\xA9t\xC3\xA9"},  // Über Été
      {"\xC3\x97", "\xC3\x97"},   // the multiplication sign is no letter
      {"\xC3\x9F", "\xC3\x9F"},   // sharp s has no capital here
      {"\xCE\xA9", "\xCE\xA9"},   // other scripts stay as they are
      {"\xC3", "\xC3"},           // a cut sequence is left alone
  };
  for (const Case& c : cases) EXPECT_EQ(text::FoldCase(c.in), c.folded) << c.in;
}

}  // namespace
