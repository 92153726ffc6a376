#include "os/command_messages.h"

#include <gtest/gtest.h>

#include "os/did_you_mean.h"

namespace {

TEST(CommandMessages, MessageBoxTextsBecomeOneLine) {
  struct Case {
    std::string_view text;
    const char* line;
  } cases[] = {
      {"Skin Info could not be downloaded.", "Skin Info could not be downloaded."},
      // A sentence broken after a blank, a blank line, a list of names.
      {"could not be found in \r\n/skins/a/\r\n\r\ntop.bmp\r\nbottom.bmp",
       "could not be found in /skins/a/: top.bmp, bottom.bmp"},
      {"The XML-Skinfile could not be loaded.\r\n/a/skin.xml: line 3, column 7",
       "The XML-Skinfile could not be loaded. /a/skin.xml: line 3, column 7"},
      // Trailing blank lines and bare LF or CR breaks.
      {"Bitmaps could not be converted.\n\na.bmp: read-only\n\n\n",
       "Bitmaps could not be converted. a.bmp: read-only"},
      {"one\rtwo", "one, two"},
      // Control characters a name may hold cannot steer the terminal.
      {"bad\x1b[2Jname\there", "bad?[2Jname here"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(os::OneLine(c.text), c.line) << c.text;
}

TEST(CommandMessages, ErrorsAreOneLineWithTheCommandsName) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(os::CommandError("tavrel render", "Some bitmaps are missing:\r\na.bmp\r\n\r\n"), 1);
  os::CommandWarning("tavrel check", "x.bmp: not converted");
  os::CommandNote("tavrel skins", "the cached catalogue");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tavrel render: error: Some bitmaps are missing: a.bmp\n"
            "tavrel check: warning: x.bmp: not converted\n"
            "tavrel skins: the cached catalogue\n");
}

TEST(DidYouMean, OffersOnlyNearCandidates) {
  const std::vector<std::string_view> commands = {"render", "check", "skins"};
  struct Case {
    std::string_view typed;
    std::string_view nearest;
  } cases[] = {
      {"rnder", "render"},
      {"rendr", "render"},
      {"redner", "render"},  // a swap is one step
      {"rendering", ""},
      {"chekc", "check"},
      {"skin", "skins"},
      {"Render", "render"},
      {"x", ""},
      {"list", ""},
      {"", ""},
      {"render", ""},  // the word itself is no suggestion
  };
  for (const Case& c : cases) EXPECT_EQ(os::NearestWord(c.typed, commands), c.nearest) << c.typed;
  EXPECT_EQ(os::DidYouMean("chek", commands), "; did you mean check?");
  EXPECT_EQ(os::DidYouMean("zzz", commands), "");
  // Of two equally near candidates the first is offered.
  EXPECT_EQ(os::NearestWord("bat", {"cat", "hat"}), "cat");
}

}  // namespace
