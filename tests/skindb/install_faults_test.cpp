// `tavrel skins install` and the cached catalogue against the file system
// failing under them: a kill or a signal at each rename, a full data
// folder, a download that is no catalogue. No half skin is ever left under
// a skin's name, the cached archive and catalogue stay, and every failure
// names the file and the system's reason.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/time.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "skindb/browser_state.h"
#include "skindb/cache_folder.h"
#include "skindb/catalogue_loader.h"
#include "skindb_server.h"
#include "state/app_state.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class InstallFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path skins = dir.Path() / "skins";
    test::WriteSampleSkin(skins / "light" / "sun", "Sun");
    server = std::make_unique<test::PublishedSkinDb>(skins.string(), (dir.Path() / "out").string());
  }
  // `tavrel skins install` of the one skin into `to`, run by a shell with
  // `prefix` before it.
  test::CommandRun Install(const fs::path& to, const std::string& prefix = {}) {
    const std::string line = "(" + prefix + " exec " + TAVREL_PROGRAM +
                             " skins install 1 --skindb " + server->Url() + " --cache '" +
                             dir.File("cache") + "' --to '" + to.string() + "') 2>&1";
    return test::RunCommand(line);
  }
  static std::string FaultAt(int n, int signal) {
    return std::string("export LD_PRELOAD='") + TAVREL_FAULT_SHIM +
           "' TAVREL_FAULT_RENAME=" + std::to_string(n) +
           " TAVREL_FAULT_SIGNAL=" + std::to_string(signal) +
           " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\";";
  }
  // The names in `folder`, leftovers of ours included.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  test::TempFolder dir;
  std::unique_ptr<test::PublishedSkinDb> server;
};

// A kill before each rename: the skin's folder is there whole or not at
// all, and the next install cleans up and takes the skin's own name.
TEST_F(InstallFaults, AKillAtAnyRenameLeavesNoHalfSkin) {
  int kills = 0;
  for (int n = 1; n < 40; ++n) {
    SCOPED_TRACE("killed before rename " + std::to_string(n));
    const fs::path to = dir.Path() / ("to-" + std::to_string(n));
    fs::remove_all(dir.Path() / "cache");  // the archive is downloaded each time
    const test::CommandRun killed = Install(to, FaultAt(n, SIGKILL));
    if (killed.code == 0) break;
    ASSERT_EQ(killed.code, 128 + SIGKILL) << killed.output;
    ++kills;
    for (const std::string& name : Names(to))
      EXPECT_TRUE(name.starts_with(".tavrel-unpack-")) << name;  // no "Sun" yet
    // A moment later, the next install.
    const timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const std::string& name : Names(to)) ::utimes((to / name).c_str(), past);
    const test::CommandRun next = Install(to);
    ASSERT_EQ(next.code, 0) << next.output;
    EXPECT_EQ(Names(to), std::vector<std::string>{"Sun"});
    EXPECT_TRUE(fs::is_regular_file(to / "Sun" / "top_bg.bmp"));
  }
  EXPECT_GT(kills, 3);
}

TEST_F(InstallFaults, SigtermAndSigintUndoTheInstall) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const fs::path to = dir.Path() / ("to-" + std::to_string(signal));
    // The signal comes as the download is renamed into the cache; the
    // install stops before it unpacks anything.
    fs::remove_all(dir.Path() / "cache");
    const test::CommandRun stopped = Install(to, FaultAt(1, signal));
    EXPECT_EQ(stopped.code, 128 + signal) << stopped.output;
    EXPECT_NE(stopped.output.find("interrupted"), std::string::npos) << stopped.output;
    EXPECT_EQ(Names(to), std::vector<std::string>{});
  }
}

TEST_F(InstallFaults, AFullDataFolderSaysWhyAndKeepsTheDownload) {
  struct Case {
    const char* name;
    bool disk;
    const char* reason;
  } cases[] = {{"file-size limit", false, "File too large"},
               {"full disk", true, "No space left on device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path to = dir.Path() / (std::string("full-") + (c.disk ? "disk" : "limit"));
    fs::create_directories(to);
    bool mounted = false;
    if (c.disk) {
      mounted = ::mount("tmpfs", to.c_str(), "tmpfs", 0, "size=64k") == 0;
      if (!mounted) {
        std::printf("[ skipped  ] %s: no tmpfs can be mounted here\n", c.name);
        continue;
      }
    }
    // The archive is in the cache from an earlier install.
    ASSERT_EQ(Install(dir.Path() / "first").code, 0);
    const auto cached = Names(dir.Path() / "cache");
    const test::CommandRun failed = Install(to, c.disk ? "" : "ulimit -f 64;");
    EXPECT_EQ(failed.code, 1) << failed.output;
    EXPECT_NE(failed.output.find("could not be written: " + std::string(c.reason)),
              std::string::npos)
        << failed.output;
    EXPECT_NE(failed.output.find(".bmp\""), std::string::npos) << failed.output;  // the file
    EXPECT_EQ(Names(dir.Path() / "cache"), cached);  // the download stays
    EXPECT_EQ(Names(to), std::vector<std::string>{});
    if (mounted) ::umount2(to.c_str(), MNT_DETACH);
  }
}

// A download that is no catalogue never replaces the cached one.
TEST(CachedCatalogue, IsReplacedOnlyByAGoodOne) {
  test::TempFolder dir;
  state::SetAppStateDefaults();
  state::App().responseTimeout = 5000;
  skindb::SetBrowserDefaults();
  skindb::TheBrowser().cacheFolder = dir.Folder();
  const std::string good =
      "<?xml version=\"1.0\"?>\r\n<skindb dt=\"100\"><categories><category id=\"1\">A</category>"
      "</categories><skins></skins></skindb>\r\n";
  test::CatalogueServer server(good, 100);
  const std::string url = server.Url();
  state::App().serverHost = "127.0.0.1";
  state::App().serverPort = std::stoi(url.substr(url.rfind(':') + 1));
  ASSERT_EQ(skindb::RefreshCatalogue(), skindb::CatalogueResult::Ready);
  const std::string path = skindb::CachedPath(skindb::kCatalogueFile);
  ASSERT_EQ(test::ReadText(path), good);
  for (const std::string& bad :
       {std::string("<html>500 Internal Server Error</html>"), good.substr(0, good.size() / 2)}) {
    server.SetCatalogue(bad, 101);
    std::string why;
    EXPECT_NE(skindb::RefreshCatalogue({}, &why), skindb::CatalogueResult::Ready);
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_EQ(test::ReadText(path), good);
  }
  // A link at the catalogue's name is moved aside, never written through.
  test::WriteText(dir.File("elsewhere"), "precious");
  fs::remove(path);
  fs::create_symlink(dir.File("elsewhere"), path);
  server.SetCatalogue(good, 102);
  EXPECT_EQ(skindb::RefreshCatalogue(), skindb::CatalogueResult::Ready);
  EXPECT_EQ(test::ReadText(dir.File("elsewhere")), "precious");
  EXPECT_TRUE(fs::is_symlink(path + ".unreadable"));
  EXPECT_FALSE(fs::is_symlink(path));
  skindb::SetBrowserDefaults();
  state::SetAppStateDefaults();
}

}  // namespace
