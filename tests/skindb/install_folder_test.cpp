/*
 * Checks how a catalogue's skin name turns into a folder on disk. A name is first reduced to one
 * path component that cannot climb or hide, then a new folder is made under it, with a number
 * added when the name is taken. The default roots for skins and downloads are worked out from
 * environment variables, with an empty string as the answer when there is nothing to build them
 * from.
 */
#include "skindb/install_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "skindb/cache_folder.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(SkinFolderName, OneSafeFolderNameFromAnyCatalogueName) {
  const std::string longName(150, 'x');
  // 99 bytes of "a", then "é" (two bytes) that would end past the limit.
  const std::string cutInside = std::string(99, 'a') + "\xC3\xA9";
  // Separators and control characters act as spaces, runs of spaces shrink to one, and leading
  // dots and spaces go: "../../etc" ends as "etc", and "bad \xFF\xFE bytes" as "bad bytes".
  const struct {
    std::string name, want;
  } cases[] = {
      {"Night & Day", "Night & Day"},
      {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},  // UTF-8 kept
      {"../../etc", "etc"},
      {"a/b\\c", "a b c"},
      {"tab\there\nand\x7F"
       "del",
       "tab here and del"},
      {"c1 \xC2\x9B"
       "x",
       "c1 x"},                             // a C1 control (CSI)
      {"bad \xFF\xFE bytes", "bad bytes"},  // not UTF-8
      {".hidden", "hidden"},
      {" . .. spaced ", "spaced"},
      {"..", "Skin 7"},
      {"/\\/\t", "Skin 7"},
      {"", "Skin 7"},
      {longName, std::string(skindb::kMaxSkinFolderNameBytes, 'x')},
      {cutInside, std::string(99, 'a')},
  };
  // The 7 shows up just where cleaning leaves nothing, as for ".." or an empty name.
  for (const auto& c : cases) EXPECT_EQ(skindb::SkinFolderName(c.name, 7), c.want) << c.name;
}

TEST(MakeFreshFolder, ATakenNameGetsTheNextNumber) {
  test::TempFolder dir;
  const std::string parent = dir.Folder();
  fs::create_directory(parent + "Sun");
  test::WriteText(parent + "Sun/skin.xml", "mine");
  test::WriteText(parent + "Sun (2)", "a file");
  // The link's target does not exist, so a check that follows links would take "Sun (3)" for free.
  fs::create_directory_symlink(dir.File("elsewhere"), parent + "Sun (3)");  // dangling
  std::string error;
  EXPECT_EQ(skindb::MakeFreshFolder(parent, "Sun", &error), parent + "Sun (4)") << error;
  EXPECT_TRUE(fs::is_empty(parent + "Sun (4)"));
  // The empty "Sun (4)" from the call above counts as taken too, so a repeated call does not reuse
  // it.
  EXPECT_EQ(skindb::MakeFreshFolder(parent, "Sun", &error), parent + "Sun (5)");
  EXPECT_EQ(skindb::MakeFreshFolder(parent, "Moon", &error), parent + "Moon");
  // Nothing that held a name was touched, and no link was followed.
  EXPECT_EQ(test::ReadText(parent + "Sun/skin.xml"), "mine");
  EXPECT_EQ(test::ReadText(parent + "Sun (2)"), "a file");
  EXPECT_FALSE(fs::exists(dir.File("elsewhere")));

  // A missing parent is not created: the result is empty and the error names the full path.
  EXPECT_EQ(skindb::MakeFreshFolder(dir.File("missing/"), "Sun", &error), "");
  EXPECT_NE(error.find(dir.File("missing/Sun")), std::string::npos) << error;
}

TEST(SkinDbFolders, SkinsBelowTheDataFolderDownloadsBelowTheCacheFolder) {
  test::ScopedEnvironment env;
  env.Set("HOME", "/home/u");
  env.Set("XDG_DATA_HOME", "/data");
  env.Set("XDG_CACHE_HOME", "/cache");
  EXPECT_EQ(skindb::DefaultSkinsFolder(), "/data/tavrel/skins/");
  EXPECT_EQ(skindb::DefaultCacheFolder(), "/cache/tavrel/skindb/");
  env.Unset("XDG_DATA_HOME");
  // A relative path here is ignored, and the folder falls back to the one below HOME.
  env.Set("XDG_CACHE_HOME", "relative");
  EXPECT_EQ(skindb::DefaultSkinsFolder(), "/home/u/.local/share/tavrel/skins/");
  EXPECT_EQ(skindb::DefaultCacheFolder(), "/home/u/.cache/tavrel/skindb/");
  // Without any: nothing, so nothing lands in the working folder.
  env.Unset("HOME");
  env.Unset("XDG_CACHE_HOME");
  EXPECT_EQ(skindb::DefaultSkinsFolder(), "");
  EXPECT_EQ(skindb::DefaultCacheFolder(), "");
}

}  // namespace
