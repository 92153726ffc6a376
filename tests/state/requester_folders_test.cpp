/*
 * Checks which folder a file requester starts in, given a remembered folder, a skin path and a
 * value of HOME. The remembered folders and the skin path are shared state and HOME belongs to the
 * process, so the tests reset the one with SetAppStateDefaults and hold the other in a ScopedHome
 * before they ask. The expected folders end in a separator, which lets a suggested file name be
 * appended directly.
 */
#include "state/requester_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "state/app_state.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using state::FolderKind;

// Sets HOME for the scope of a test and puts the old value back.
class ScopedHome {
 public:
  explicit ScopedHome(const char* home) {
    // The value is copied at once, because the setenv or unsetenv below may invalidate the pointer
    // from getenv.
    if (const char* old = std::getenv("HOME")) old_ = old;
    if (home)
      ::setenv("HOME", home, 1);
    else
      ::unsetenv("HOME");
  }
  ~ScopedHome() {
    if (old_.empty())
      ::unsetenv("HOME");
    else
      ::setenv("HOME", old_.c_str(), 1);
  }
  // A copy would put HOME back a second time.
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::string old_;
};

// The start folder falls back from the last chosen one to the skin's folder
// to the home folder, whatever became of the remembered folder.
TEST(RequesterFolders, StartWhereTheUserWasElseTheSkinElseHome) {
  test::TempFolder dir;
  fs::create_directories(dir.File("home"));
  fs::create_directories(dir.File("skin"));
  fs::create_directories(dir.File("last"));
  test::WriteText(dir.File("file"), "a file, not a folder");
  fs::create_directory_symlink(dir.File("last"), dir.File("link"));
  ScopedHome home(dir.File("home").c_str());
  const std::string skinXml = dir.File("skin/skin.xml");
  const struct {
    const char* name;
    std::string last;  // remembered for the kind
    std::string skin;  // SkinXmlPath
    std::string start;
  } cases[] = {
      {"the last folder", dir.Folder() + "last/", skinXml, dir.Folder() + "last/"},
      {"the last folder without its separator", dir.File("last"), skinXml, dir.Folder() + "last/"},
      {"a link to a folder", dir.File("link"), "", dir.Folder() + "link/"},
      {"a folder that is gone", dir.Folder() + "gone/", skinXml, dir.Folder() + "skin/"},
      {"a folder that became a file", dir.File("file"), skinXml, dir.Folder() + "skin/"},
      {"nothing chosen yet", "", skinXml, dir.Folder() + "skin/"},
      {"the built-in skin", "", "", dir.Folder() + "home/"},
      {"a skin that went away", dir.Folder() + "gone/", dir.File("gone/skin.xml"),
       dir.Folder() + "home/"},
      {"a relative skin path", "", "skin/skin.xml", dir.Folder() + "home/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row remembered. The row's own folder and skin path are set
    // afterwards, or the reset would wipe them.
    state::SetAppStateDefaults();
    state::SetLastFolder(FolderKind::Images, c.last);
    state::App().SkinXmlPath = c.skin;
    EXPECT_EQ(state::RequesterStart(FolderKind::Images), c.start);
    EXPECT_EQ(state::RequesterStart(FolderKind::Images, "screenshot.png"),
              c.start + "screenshot.png");
  }
  state::SetAppStateDefaults();
}

TEST(RequesterFolders, EachKindKeepsItsOwnChoice) {
  test::TempFolder dir;
  fs::create_directories(dir.File("shots"));
  fs::create_directories(dir.File("zips"));
  // HOME is the temporary folder itself, so a kind without a usable choice answers with
  // dir.Folder().
  ScopedHome home(dir.Folder().c_str());
  state::SetAppStateDefaults();
  // The folder part is what counts: shots/one.png leads back to shots/, although one.png was not
  // created.
  state::NoteChosenFile(FolderKind::Screenshots, dir.File("shots/one.png"));
  state::NoteChosenFolder(FolderKind::Archives, dir.File("zips"));
  state::NoteChosenFile(FolderKind::Images, "relative/two.png");  // not a place to go back to
  state::NoteChosenFolder(FolderKind::SkinFolders, "");           // a cancelled requester
  EXPECT_EQ(state::RequesterStart(FolderKind::Screenshots), dir.Folder() + "shots/");
  EXPECT_EQ(state::RequesterStart(FolderKind::Archives), dir.Folder() + "zips/");
  EXPECT_EQ(state::RequesterStart(FolderKind::Images), dir.Folder());
  EXPECT_EQ(state::RequesterStart(FolderKind::SkinFolders), dir.Folder());
  // A new start forgets them.
  state::SetAppStateDefaults();
  // LastFolder gives the remembered value itself, where RequesterStart would fall back to the home
  // folder.
  EXPECT_EQ(state::LastFolder(FolderKind::Screenshots), "");
}

TEST(RequesterFolders, HomeIsTheLastResort) {
  test::TempFolder dir;
  test::WriteText(dir.File("file"), "x");
  const struct {
    // Tells an unset HOME from an empty one, which `home` alone cannot.
    bool set;
    std::string home;
    std::string folder;
  } cases[] = {
      {false, "", "/"},
      {true, "", "/"},
      {true, "relative/home", "/"},
      {true, dir.File("file"), "/"},
      {true, dir.File("missing"), "/"},
      {true, dir.Path().string(), dir.Folder()},
  };
  for (const auto& c : cases) {
    // Built inside the loop, so that each row's HOME is undone before the next row starts.
    ScopedHome home(c.set ? c.home.c_str() : nullptr);
    EXPECT_EQ(state::HomeFolder(), c.folder) << (c.set ? c.home : "(unset)");
  }
}

}  // namespace
