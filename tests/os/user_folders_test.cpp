/*
 * Checks where the user's cache and data folders are looked for and how missing folders are made.
 * The lookup test sets or unsets three environment variables for each row and compares both
 * results. The other test makes folders in a temporary folder, then tries paths that are blocked
 * by a file or by the kernel.
 */
#include "os/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_support.h"

namespace {

TEST(UserFolders, FollowTheBaseDirectoryRules) {
  // nullptr: the variable is unset.
  const struct {
    // An unset variable and an empty one are separate inputs, though both lead to the default
    // below HOME.
    const char *home, *cache, *data;
    std::string wantCache, wantData;
  } cases[] = {
      {"/home/u", nullptr, nullptr, "/home/u/.cache", "/home/u/.local/share"},
      {"/home/u", "/var/cache/u", "/srv/data/", "/var/cache/u", "/srv/data"},
      // Relative and empty values are ignored, as the rules say.
      {"/home/u", "rel/cache", "", "/home/u/.cache", "/home/u/.local/share"},
      {"/home/u/", nullptr, nullptr, "/home/u/.cache", "/home/u/.local/share"},
      {"/", nullptr, nullptr, "/.cache", "/.local/share"},
      // No home either: no folder at all, never one below the working folder.
      {nullptr, nullptr, nullptr, "", ""},
      {"relative/home", "x", "y", "", ""},
      {nullptr, "/c", "/d", "/c", "/d"},
  };
  for (const auto& c : cases) {
    test::ScopedEnvironment env;
    const std::pair<const char*, const char*> vars[] = {
        {"HOME", c.home}, {"XDG_CACHE_HOME", c.cache}, {"XDG_DATA_HOME", c.data}};
    for (const auto& [name, value] : vars) {
      if (value)
        env.Set(name, value);
      else
        env.Unset(name);
    }
    EXPECT_EQ(os::UserCacheHome(), c.wantCache) << (c.home ? c.home : "(no home)");
    EXPECT_EQ(os::UserDataHome(), c.wantData) << (c.home ? c.home : "(no home)");
  }
}

TEST(UserFolders, MakePrivateFoldersMakesWhatIsMissingPrivate) {
  test::TempFolder dir;
  const std::string deep = dir.File("a/b/c");
  std::string error;
  ASSERT_TRUE(os::MakePrivateFolders(deep + "/", &error)) << error;
  for (const std::string& made : {dir.File("a"), dir.File("a/b"), deep}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
    // Each level that was made must be 0700, not just the last one.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  EXPECT_TRUE(os::MakePrivateFolders(deep, &error)) << "an existing folder is fine";
  // An existing folder keeps its mode; a link to a folder counts as one.
  std::filesystem::create_directory_symlink(deep, dir.File("link"));
  EXPECT_TRUE(os::MakePrivateFolders(dir.File("link/d"), &error)) << error;
  // The folder asked for through the link turns up in the link's target.
  EXPECT_TRUE(std::filesystem::is_directory(deep + "/d"));

  test::WriteText(dir.File("file"), "x");
  EXPECT_FALSE(os::MakePrivateFolders(dir.File("file/sub"), &error));
  // The message names the part of the path that is in the way, not the path asked for.
  EXPECT_EQ(error, dir.File("file") + ": is not a folder");
  EXPECT_FALSE(os::MakePrivateFolders(dir.File("file"), &error));
  // /proc refuses new folders even to root, so this fails whoever runs the test.
  EXPECT_FALSE(os::MakePrivateFolders("/proc/tavrel-none/x", &error));
  EXPECT_NE(error.find("/proc/tavrel-none"), std::string::npos) << error;
}

}  // namespace
