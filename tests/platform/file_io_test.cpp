#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// What is not a regular file is neither found nor read, and a FIFO does not
// make the reader wait for a writer that never comes.
TEST(FileIo, OnlyRegularFilesAreFoundAndRead) {
  test::TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe.bmp").c_str(), 0600), 0);
  fs::create_directory(dir.File("folder.bmp"));
  test::WriteText(dir.File("real.bmp"), "12345");
  fs::create_symlink(dir.File("real.bmp"), dir.File("link.bmp"));
  std::vector<std::uint8_t> bytes;
  for (const char* name : {"pipe.bmp", "folder.bmp", "none.bmp"}) {
    EXPECT_FALSE(platform::FileExists(dir.File(name))) << name;
    EXPECT_FALSE(platform::ReadWholeFile(dir.File(name), bytes)) << name;
  }
  EXPECT_TRUE(platform::FileExists(dir.File("link.bmp")));
  ASSERT_TRUE(platform::ReadWholeFile(dir.File("link.bmp"), bytes));
  EXPECT_EQ(bytes.size(), 5u);
  // A file over the cap is not read at all.
  EXPECT_FALSE(platform::ReadWholeFile(dir.File("real.bmp"), bytes, 4));
  EXPECT_TRUE(bytes.empty());
}

TEST(FileIo, RewritesKeepModeAndLinksAndRefuseWhatTheyMayNotReplace) {
  test::TempFolder dir;
  test::WriteText(dir.File("target.xml"), "old");
  ASSERT_EQ(::chmod(dir.File("target.xml").c_str(), 0604), 0);
  fs::create_symlink("target.xml", dir.File("skin.xml"));  // a relative link
  ASSERT_TRUE(platform::WriteFileAtomic(dir.File("skin.xml"), std::string_view("new")));
  EXPECT_TRUE(fs::is_symlink(dir.File("skin.xml")));
  EXPECT_EQ(test::ReadText(dir.File("target.xml")), "new");
  struct stat info;
  ASSERT_EQ(::stat(dir.File("target.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);

  ASSERT_EQ(::chmod(dir.File("target.xml").c_str(), 0444), 0);
  EXPECT_FALSE(platform::WriteFileAtomic(dir.File("skin.xml"), std::string_view("newer")));
  EXPECT_EQ(test::ReadText(dir.File("target.xml")), "new");

  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(platform::WriteFileAtomic(dir.File("pipe"), std::string_view("x")));
  EXPECT_TRUE(fs::is_fifo(dir.File("pipe")));
  fs::create_directory(dir.File("folder"));
  EXPECT_FALSE(platform::WriteFileAtomic(dir.File("folder"), std::string_view("x")));
  // Nothing temporary is left behind by any of them.
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace
