#include "skindb/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

os::Result<skindb::Catalogue> Read(const std::string& bytes) {
  return skindb::ParseCatalogue(skindb::NormaliseCatalogue(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
}

// A skin element with the five positioned children; the element names are
// deliberately not the ones a server uses: only positions count.
std::string Skin(int id, const std::string& cats, const std::string& name, const std::string& scs,
                 const std::string& zip) {
  // The arguments go in unescaped, so a test can put a raw "&" or a bad file name into the
  // document. A double quote in cats, scs or zip would end its attribute early.
  return "<skin id=\"" + std::to_string(id) + "\" categories=\"" + cats + "\" date=\"1\"><x>" +
         name + "</x><y>author</y><z>1.0</z><w>text</w><f scb=\"b.png\" scs=\"" + scs +
         "\" zip=\"" + zip + "\"/></skin>\n";
}

TEST(Catalogue, ReadsCategoriesAndSkinsByPosition) {
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<skindb dt=\"20240317\">\n"
      "<categories><c id=\"1\">Dark</c><c id=\"12\">Games &amp;amp; Fun</c>"
      "<c id=\"3\"><n>Inner</n></c></categories>\n<skins>\n" +
      Skin(7, "1,12,", "Night & Day", "night.png", "night.zip") +
      Skin(8, "3", "Plain", "plain.jpg", "plain.zip") + "</skins></skindb>\n";
  auto c = Read(file);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->date, 20240317);
  ASSERT_EQ(c->categories.size(), 3u);
  EXPECT_EQ(c->categories[0].id, 1);
  EXPECT_EQ(c->categories[0].name, "Dark");
  EXPECT_EQ(c->categories[1].id, 12);
  // XML decoding turns "&amp;amp;" into "&amp;", so the comparison goes through ShownName, which
  // gives the plain ampersand.
  EXPECT_EQ(skindb::ShownName(c->categories[1].name), "Games & Fun");
  EXPECT_EQ(c->categories[2].name, "Inner");  // the first node is an element
  ASSERT_EQ(c->skins.size(), 2u);
  EXPECT_EQ(c->skins[0].id, 7);
  EXPECT_EQ(c->skins[0].name, "Night & Day");
  // The list stays the text it was, trailing comma included; parsing does not split it into ids.
  EXPECT_EQ(c->skins[0].categories, "1,12,");
  EXPECT_EQ(c->skins[0].screenshotFile, "night.png");
  EXPECT_EQ(c->skins[0].archiveFile, "night.zip");
  EXPECT_EQ(c->skins[1].name, "Plain");
  EXPECT_EQ(c->skinsLeftOut, 0);
}

TEST(Catalogue, AmpersandsInNamesAreShownPlain) {
  // Written once more escaped ("&amp;amp;"), escaped once ("&amp;") or raw:
  // all three are shown with a plain ampersand.
  for (const char* written : {"A &amp;amp; B", "A &amp; B", "A & B"}) {
    auto c = Read(std::string("<skindb dt=\"1\"><categories><c id=\"1\">") + written +
                  "</c></categories><skins>" + Skin(1, "1", written, "a.png", "a.zip") +
                  "</skins></skindb>");
    ASSERT_TRUE(c) << written;
    EXPECT_EQ(skindb::ShownName(c->categories[0].name), "A & B") << written;
    EXPECT_EQ(skindb::ShownName(c->skins[0].name), "A & B") << written;
  }
}

TEST(Catalogue, LinesAreReadAsWindows1252) {
  // 0xE9 is "é", 0x80 the euro sign; UTF-8 bytes are two characters each.
  auto c = Read(
      "<skindb dt=\"1\"><categories><c id=\"1\">Caf\xE9 \x80</c>"
      "<c id=\"2\">\xC3\xA9</c></categories></skindb>");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->categories[0].name, "Caf\xC3\xA9 \xE2\x82\xAC");
  // Byte C3 is read as U+00C3, written C3 83 in UTF-8, and A9 as U+00A9, written C2 A9: two bytes
  // become four.
  EXPECT_EQ(c->categories[1].name, "\xC3\x83\xC2\xA9");
}

TEST(Catalogue, BrokenOrForeignDocumentsGiveNothing) {
  // Each says why.
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "the file is empty"},
      {"<skindb dt=\"1\"><categories>", "line 2: no element found"},
      {"<other dt=\"5\"/>", "it is no skin database catalogue (its root is not <skindb>)"},
      {"no xml", "line 1: syntax error"},
      {"<skindb dt=\"1\"></skindb>\n<second/>", "line 2: junk after document element"},
  };
  for (const auto& c : cases) {
    const auto parsed = skindb::ParseCatalogue(skindb::NormaliseCatalogue(
        {reinterpret_cast<const std::uint8_t*>(c.text), std::string_view(c.text).size()}));
    EXPECT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.why(), c.why) << c.text;
  }
  auto empty = Read("<skindb/>");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->date, 0);
  EXPECT_TRUE(empty->categories.empty());
}

TEST(Catalogue, SkinsWithUnsafeFileNamesAreLeftOut) {
  struct Case {
    const char* scs;
    const char* zip;
  };
  // Each pair spoils one of the two names and keeps the other usable, so a check missing on either
  // field lets a skin through.
  const std::vector<Case> refused = {
      {"../evil.png", "a.zip"},
      {"a.png", "../../.bashrc"},
      {"/etc/passwd", "a.zip"},
      {"a.png", "/tmp/x.zip"},
      {"a.png", "sub/a.zip"},
      {"a\\b.png", "a.zip"},
      {"", "a.zip"},
      {"a.png", ""},
      {"..", "a.zip"},
      {"a.png", "...zip"},
      {"a.png", ".zip"},
      {"skins.xml", "a.zip"},
      {"a.png", "temp_skins.xml"},
      {"c:x.png", "a.zip"},
  };
  std::string file = "<skindb dt=\"1\"><categories/><skins>";
  for (const Case& c : refused) file += Skin(1, "1", "bad", c.scs, c.zip);
  // The good skin comes last, so it also shows that reading goes on after refusals. Its category 1
  // is not declared, which does not get it left out.
  file += Skin(2, "1", "good", "good.png", "good.zip") + "</skins></skindb>";
  auto c = Read(file);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->skins.size(), 1u);
  EXPECT_EQ(c->skins[0].name, "good");
  EXPECT_EQ(c->skinsLeftOut, static_cast<int>(refused.size()));
}

TEST(Catalogue, NamesAreBounded) {
  const std::string longName(100000, 'n');
  // "é" repeated: a cut must not split a character.
  std::string accented;
  for (int i = 0; i < 1000; ++i) accented += "\xE9";
  auto c = Read("<skindb dt=\"1\"><categories><c id=\"1\">" + longName + "</c><c id=\"2\">" +
                accented + "</c></categories><skins>" + Skin(1, "1", longName, "a.png", "a.zip") +
                "</skins></skindb>");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->categories[0].name.size(), skindb::kMaxNameBytes);
  EXPECT_EQ(c->skins[0].name.size(), skindb::kMaxNameBytes);
  // Each "é" takes two bytes in UTF-8, so the 1000 become 2000 bytes. A cut between characters
  // meets the limit exactly only while kMaxNameBytes is even and at most 2000; another limit needs
  // a different expectation here.
  EXPECT_EQ(c->categories[1].name.size(), skindb::kMaxNameBytes);
  EXPECT_EQ(c->categories[1].name.substr(0, 2), "\xC3\xA9");
}

TEST(Catalogue, FileNameRules) {
  // Dots are refused only when they are the whole name, as in "." and ".."; inside or in front of
  // a name they are allowed.
  for (const char* ok : {"a.zip", "Night Sky.png", "x..y.zip", ".hidden", "\xC3\xA9.png"})
    EXPECT_TRUE(skindb::IsBareFileName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "x:y", "a\nb", "skins.xml"})
    EXPECT_FALSE(skindb::IsBareFileName(bad)) << bad;
  EXPECT_FALSE(skindb::IsBareFileName(std::string(256, 'a')));
  EXPECT_EQ(skindb::ArchiveFolderName("night.zip"), "night");
  // The ending is removed repeatedly, not once: "a.zip.zip" gives "a.zip" and then "a".
  EXPECT_EQ(skindb::ArchiveFolderName("a.zip.zip"), "a");
  EXPECT_EQ(skindb::ArchiveFolderName("archive"), "archive");
  // Without its ending this name would be "..", the parent folder, so the result is empty instead.
  // Skins with such archive names are among the refused cases above.
  EXPECT_EQ(skindb::ArchiveFolderName("...zip"), "");
  EXPECT_EQ(skindb::ArchiveFolderName(".zip"), "");
}

TEST(Catalogue, DecimalValues) {
  EXPECT_EQ(skindb::DecimalValue("42"), 42);
  // Leading space is skipped, the sign is taken, and reading stops at the first character that is
  // no digit.
  EXPECT_EQ(skindb::DecimalValue(" -7x"), -7);
  EXPECT_EQ(skindb::DecimalValue("abc"), 0);
  // Values too large for a 32-bit int stop at its limits instead of wrapping.
  EXPECT_EQ(skindb::DecimalValue("99999999999"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, and the minus sign is
  // applied only after the literal has its type.
  EXPECT_EQ(skindb::DecimalValue("-99999999999"), -2147483647 - 1);
}

}  // namespace
