// Catalogue names with control characters, as a hostile server sends them:
// every skin and category is kept; the window shows each control character
// as a blank, and `tavrel skins list` escapes them, so it prints only lines
// of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/skins_command.h"
#include "served_catalogue.h"
#include "skindb/browser_state.h"
#include "skindb/catalogue.h"
#include "skindb_server.h"
#include "state/app_state.h"
#include "support/test_support.h"

namespace {

// Names as the catalogue file holds them (Windows-1252 bytes, raw line
// breaks). C0 controls other than these three are not XML at all: the
// parser refuses the whole catalogue.
const char* const kHostileNames[] = {
    "Tab\there",      // a second column
    "Line\n7\tFake",  // a line of its own after normalisation
    "Return\rOver",   // overwrites the line
    "Del\x7F",
    "C1\x9D",  // a byte Windows-1252 leaves undefined: the C1 control U+009D
};

std::string HostileCatalogue() {
  std::string categories = "<category id=\"1\">Good</category>";
  std::string skins = test::SkinElement(1, "1,", "Fine", "1.png", "1.zip");
  int id = 2;
  for (const char* name : kHostileNames) {
    categories += "<category id=\"" + std::to_string(id) + "\">" + name + "</category>";
    skins +=
        test::SkinElement(id, "1,", name, std::to_string(id) + ".png", std::to_string(id) + ".zip");
    ++id;
  }
  // The archive's name becomes a folder name that `tavrel skins install` prints.
  skins += test::SkinElement(id, "1,", "C1 archive", "c1.png", "c1\x9D.zip");
  return test::Catalogue(categories, skins);
}

TEST(CatalogueNames, SkinsAndCategoriesWithControlCharactersAreKeptAndShownWithBlanks) {
  const std::string file = HostileCatalogue();
  const auto c = skindb::ParseCatalogue(skindb::NormaliseCatalogue(
      {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()}));
  ASSERT_TRUE(c);
  const std::size_t hostile = std::size(kHostileNames);
  ASSERT_EQ(c->categories.size(), hostile + 1);
  EXPECT_EQ(c->categories[0].name, "Good");
  // Only the skin whose archive name holds a control character is left out:
  // that name becomes a folder.
  ASSERT_EQ(c->skins.size(), hostile + 1);
  EXPECT_EQ(c->skins[0].name, "Fine");
  EXPECT_EQ(c->skinsLeftOut, 1);
  const std::vector<std::string> shown = {"Tab here", "Line 7 Fake", "Return Over", "Del ", "C1 "};
  for (std::size_t i = 0; i < hostile; ++i) {
    EXPECT_EQ(skindb::ShownName(c->skins[i + 1].name), shown[i]);
    EXPECT_EQ(skindb::ShownName(c->categories[i + 1].name), shown[i]);
  }

  // Printable characters beyond ASCII stay: "ä", "€" (Windows-1252 0xE4, 0x80).
  const std::string plain = test::Catalogue("<category id=\"1\">Gr\xE4n</category>",
                                            test::SkinElement(1, "1,", "\x80 5", "a.png", "a.zip"));
  const auto p = skindb::ParseCatalogue(skindb::NormaliseCatalogue(
      {reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()}));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->categories.size(), 1u);
  EXPECT_EQ(p->skins.size(), 1u);
}

TEST(CatalogueNames, SkinsListPrintsOnlyItsOwnLines) {
  state::SetAppStateDefaults();
  state::App().responseTimeout = 5000;
  skindb::SetBrowserDefaults();
  test::CatalogueServer server(HostileCatalogue(), 7);
  test::TempFolder cache;
  auto list = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--skindb", server.Url(), "--cache", cache.Path().string()});
    testing::internal::CaptureStdout();
    const int code = cli::RunSkins(args);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    return out;
  };
  const std::string escaped =
      "\tTab\\there\n\tLine\\n7\\tFake\n\tReturn\\nOver\n\tDel\\x7f\n\tC1\\u009d\n";
  std::string categories = "1\tGood\n", skins = "1\tFine\n";
  const std::vector<std::string> lines = test::Lines(escaped);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    categories += std::to_string(i + 2) + lines[i] + "\n";
    skins += std::to_string(i + 2) + lines[i] + "\n";
  }
  EXPECT_EQ(list({"list"}), categories);
  EXPECT_EQ(list({"list", "--category", "1"}), skins);
  skindb::SetBrowserDefaults();
  state::SetAppStateDefaults();
}

}  // namespace
