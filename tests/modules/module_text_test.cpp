#include "modules/module_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleText, FromModuleText) {
  struct Case {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"", ""},
      {u"Blue", "Blue"},
      {u"Gr\u00FCn \u6F22", "Gr\xC3\xBCn \xE6\xBC\xA2"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},  // lone high surrogate
      {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},          // lone low surrogate
      {std::u16string(u"a\0b", 3), "a"},                              // stops at the terminator
  };
  for (const Case& c : cases) EXPECT_EQ(modules::FromModuleText(c.in.c_str()), c.out);
  EXPECT_EQ(modules::FromModuleText(nullptr), "");
}

TEST(ModuleText, ReadsNoFurtherThanTheBound) {
  // No terminator within the bound: exactly kMaxModuleText units are read.
  std::u16string longText(modules::kMaxModuleText + 500, u'x');
  EXPECT_EQ(modules::FromModuleText(longText.c_str()).size(), modules::kMaxModuleText);
  // A surrogate pair cut by the bound becomes one replacement character.
  std::u16string cut(modules::kMaxModuleText - 1, u'y');
  cut += u"\U0001F600";
  const std::string text = modules::FromModuleText(cut.c_str());
  EXPECT_EQ(text.substr(text.size() - 3), "\xEF\xBF\xBD");
}

TEST(ModuleText, ToModuleText) {
  EXPECT_EQ(modules::ToModuleText("1.7"), u"1.7");
  EXPECT_EQ(modules::ToModuleText("Gr\xC3\xBCn \xF0\x9F\x98\x80"), u"Gr\u00FCn \U0001F600");
  EXPECT_EQ(modules::ToModuleText("a\xFF"
                                  "b"),
            u"a\uFFFDb");
  EXPECT_EQ(modules::ToModuleText("\xE6\xBC"), u"\uFFFD");        // cut sequence
  EXPECT_EQ(modules::ToModuleText("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong form
}

}  // namespace
