// The Qt backend's settings store: an INI file in the user's config folder,
// each test with a config folder of its own.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "qt_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class QtSettings : public qttest::QtFixture {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    QtFixture::SetUp();
  }
  void TearDown() override {
    QtFixture::TearDown();
    if (old_.empty())
      ::unsetenv("XDG_CONFIG_HOME");
    else
      ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
  }
  // A fresh backend, as the next run of the program has.
  void NextRun() {
    backend_.reset();
    QtFixture::SetUp();
  }
  std::string File() const { return config.File("tavrel/tavrel.conf"); }

  test::TempFolder config;
  std::string old_;
};

TEST_F(QtSettings, ValuesComeBackInTheNextRun) {
  EXPECT_FALSE(backend_->ReadSetting("folders/images"));
  EXPECT_TRUE(backend_->WriteSettings({}, nullptr)) << "a write could be made";
  EXPECT_FALSE(fs::exists(config.File("tavrel"))) << "but none was";
  const std::string folder = "/tmp/Bilder \xc3\xa4/";  // UTF-8 survives
  EXPECT_TRUE(backend_->WriteSettings({{"folders/images", folder}}, nullptr));
  EXPECT_TRUE(backend_->WriteSettings({{"view/zoom", "3"}}, nullptr));
  EXPECT_TRUE(fs::is_regular_file(File()));
  NextRun();
  EXPECT_EQ(backend_->ReadSetting("folders/images"), folder);
  EXPECT_EQ(backend_->ReadSetting("view/zoom"), "3");
  EXPECT_FALSE(backend_->ReadSetting("view/other"));
}

// A file that does not parse is ignored, and kept aside at the first write.
TEST_F(QtSettings, ADamagedFileIsIgnoredAndKept) {
  fs::create_directories(config.File("tavrel"));
  const std::string damaged = "[folders\nimages=/tmp/\n\xff\xfe\x01[[\n=\n";
  test::WriteText(File(), damaged);
  EXPECT_FALSE(backend_->ReadSetting("folders/images"));
  EXPECT_TRUE(backend_->WriteSettings({{"view/zoom", "2"}}, nullptr));
  EXPECT_EQ(test::ReadText(File() + ".damaged"), damaged);
  NextRun();
  EXPECT_EQ(backend_->ReadSetting("view/zoom"), "2");
  EXPECT_FALSE(backend_->ReadSetting("folders/images"));
}

// What is not a regular file is never opened (a FIFO would block the read)
// nor replaced; the write says which file and why.
TEST_F(QtSettings, WhatIsNotAFileIsLeftAlone) {
  const struct {
    const char* name;
    void (*make)(const std::string& path);
    const char* reason;
  } cases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
      {"under a file",
       [](const std::string& p) {
         fs::remove_all(fs::path(p).parent_path());
         test::WriteText(fs::path(p).parent_path().string(), "a file where the folder goes");
       },
       "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(config.File("tavrel"));
    fs::create_directories(config.File("tavrel"));
    c.make(File());
    NextRun();
    EXPECT_FALSE(backend_->ReadSetting("view/zoom"));
    std::string why;
    EXPECT_FALSE(backend_->WriteSettings({{"view/zoom", "2"}}, &why));
    EXPECT_EQ(why, File() + ": " + c.reason);
    EXPECT_FALSE(backend_->WriteSettings({}, nullptr));
  }
  fs::remove(config.File("tavrel"));
}

TEST_F(QtSettings, ARewriteKeepsTheLinkAndTheMode) {
  fs::create_directories(config.File("tavrel"));
  const std::string target = config.File("dotfiles.conf");
  test::WriteText(target, "[view]\nzoom=1\n");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(target, File());
  EXPECT_EQ(backend_->ReadSetting("view/zoom"), "1");
  EXPECT_TRUE(backend_->WriteSettings({{"view/zoom", "4"}}, nullptr));
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_NE(test::ReadText(target).find("zoom=4"), std::string::npos);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
