// The browser's work on its loader thread: installing a skin while the
// window goes on, downloads that stop half-way, fail or are cancelled, the
// window closed during each loader step, and a reopening onto a changed
// catalogue while the first opening's loader still runs.
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "browser_fixture.h"
#include "served_catalogue.h"
#include "skin/skin.h"
#include "skindb/cache_folder.h"
#include "skindb/download.h"
#include "skindb/install_skin.h"
#include "skindb/zip_archive.h"
#include "skindb_server.h"

namespace {

namespace fs = std::filesystem;
using test::ArchivePace;
using test::Catalogue;
using test::SkinElement;
using test::SmallPng;

// The archive of a loadable skin named `name`, as the server sends it.
std::string SampleArchive(const test::TempFolder& dir, const std::string& name) {
  const fs::path folder = dir.Path() / "published" / name;
  test::WriteSampleSkin(folder, name);
  const std::string zip = (dir.Path() / "published" / (name + ".zip")).string();
  std::string error;
  EXPECT_TRUE(skindb::WriteSkinArchive((folder / "skin.xml").string(), zip, &error)) << error;
  std::ostringstream bytes;
  bytes << std::ifstream(zip, std::ios::binary).rdbuf();
  return bytes.str();
}

// Names in the cache folder that a download left behind unfinished.
std::vector<std::string> PartialFiles() {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(skindb::CacheFolder(), ec))
    if (entry.path().filename().string().find(".part") != std::string::npos)
      found.push_back(entry.path().string());
  return found;
}

class BackgroundBrowser : public BrowserTest {
 protected:
  // Runs posted calls until `done` holds (or fails after 20 s).
  template <typename Done>
  void RunUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      ui_->RunPostedCalls();
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "never happened";
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void DoubleClickSkin(int row) {
    ui_->SetGadgetState(ids::kSkinDbSkinList, row);
    app::HandleEvent({ui::kGadget, ids::kSkinDbSkinList, ids::kSkinDatabaseWindow,
                      ui::GadgetEvent::DoubleClick});
  }
};

TEST(DownloadStatusText, CountsInTheUnitOfTheLargerOne) {
  struct {
    std::int64_t done, total;
    const char* text;
  } cases[] = {
      {0, 0, "Download Skin..."},
      {0, 5000, "Download Skin..."},
      {500, 0, "Download Skin... 500 bytes"},
      {500, 900, "Download Skin... 500 of 900 bytes"},
      {900, 2048, "Download Skin... 0 of 2 KB"},
      {2048, 10000, "Download Skin... 2 of 10 KB"},
      {1536, 0, "Download Skin... 1 KB"},
      {3 << 19, 3 << 20, "Download Skin... 1.5 of 3.0 MB"},
      {5 << 20, 0, "Download Skin... 5.0 MB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(skindb::DownloadStatusText(c.done, c.total), c.text) << c.done << " " << c.total;
}

TEST_F(BackgroundBrowser, InstallingDownloadsOnTheLoaderWhileTheWindowGoesOn) {
  const std::string categories =
      "<category id=\"1\">First</category><category id=\"2\">Second</category>";
  const std::string skins = SkinElement(1, "1", "Fetched", "f.png", "fetched.zip") +
                            SkinElement(2, "2", "Other", "o.png", "other.zip");
  test::CatalogueServer server(Catalogue(categories, skins), 7, SmallPng());
  server.ServeArchive("fetched.zip", SampleArchive(dir, "Fetched"), ArchivePace::HoldHalfway);
  UseServer(server.Url());
  OpenFromMenu();
  ASSERT_EQ(Items(ids::kSkinDbSkinList), std::vector<std::string>{"Fetched"});

  // The double click returns while the server holds the archive half-way.
  DoubleClickSkin(0);
  EXPECT_EQ(Status(), "Download Skin...");
  RunUntil([&] { return server.archivesHeld.load() > 0; });
  // The status follows the download: bytes so far of the archive's size.
  const std::regex progress(R"(Download Skin\.\.\. [0-9.]+ of [0-9.]+ (bytes|KB|MB))");
  RunUntil([&] { return std::regex_match(Status(), progress); });
  EXPECT_NE(skin::TheSkin().name, "Fetched");
  EXPECT_NE(skindb::TheBrowser().loaderBusy.load(), 0);

  // A category clicked meanwhile is not loaded, and the list keeps showing
  // the category whose skins are shown.
  ui_->SetGadgetState(ids::kSkinDbCategoryList, 1);
  app::HandleEvent({ui::kGadget, ids::kSkinDbCategoryList, ids::kSkinDatabaseWindow});
  EXPECT_EQ(ui_->GadgetState(ids::kSkinDbCategoryList), 0);
  EXPECT_EQ(skindb::TheBrowser().selectedCategory.load(), 1);

  // The rest arrives: the skin is loaded on the main thread.
  server.Release();
  WaitIdle();
  EXPECT_EQ(skin::TheSkin().name, "Fetched");
  // Into the user's skins folder, named for the skin; the status bar says where.
  EXPECT_EQ(state::App().SkinXmlPath, SkinsFolder() + "Fetched/skin.xml");
  EXPECT_EQ(Status(), "Skin installed:");
  EXPECT_EQ(ui_->StatusText(ids::kSkinDbStatusBar, 1), SkinsFolder() + "Fetched/");
  EXPECT_EQ(ui_->RaisedWindows(), std::vector<int>{ids::kMainWindow});
  EXPECT_EQ(Items(ids::kSkinDbSkinList), std::vector<std::string>{"Fetched"});
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_TRUE(PartialFiles().empty());
}

// Unpacking into a full data folder (a small tmpfs; only where mounts are
// allowed): the window names the file and the system's reason, no folder is
// left under the skin's name, and the downloaded archive stays in the cache.
TEST_F(BackgroundBrowser, AFullDataFolderSaysWhyAndKeepsTheDownload) {
  fs::create_directories(SkinsFolder());
  if (::mount("tmpfs", SkinsFolder().c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{SkinsFolder()};
  const std::string skins = SkinElement(1, "1", "Fetched", "f.png", "fetched.zip");
  test::CatalogueServer server(Catalogue("<category id=\"1\">First</category>", skins), 7,
                               SmallPng());
  server.ServeArchive("fetched.zip", SampleArchive(dir, "Fetched"));
  UseServer(server.Url());
  OpenFromMenu();
  ASSERT_EQ(Items(ids::kSkinDbSkinList), std::vector<std::string>{"Fetched"});
  DoubleClickSkin(0);
  WaitIdle();
  ASSERT_EQ(ui_->Shown().size(), 1u);
  const std::string text = ui_->Shown()[0].text;
  EXPECT_TRUE(text.starts_with("The Skin could not be installed.\r\n\r\n\"" + SkinsFolder()))
      << text;
  EXPECT_NE(text.find("could not be written: No space left on device."), std::string::npos) << text;
  EXPECT_TRUE(fs::is_regular_file(skindb::CachedPath("fetched.zip")));
  EXPECT_TRUE(fs::is_empty(SkinsFolder()));
  EXPECT_NE(skin::TheSkin().name, "Fetched");
}

TEST_F(BackgroundBrowser, ADownloadThatStopsHalfWayLeavesNothingBehind) {
  enum class End { CloseWindow, ProgramEnds, ServerCloses };
  const struct {
    const char* name;
    ArchivePace pace;
    End end;
  } cases[] = {
      {"held, window closed", ArchivePace::HoldHalfway, End::CloseWindow},
      {"held, program ends", ArchivePace::HoldHalfway, End::ProgramEnds},
      {"connection closed half-way", ArchivePace::FailHalfway, End::ServerCloses},
  };
  std::string skins;
  for (int i = 0; i < 3; ++i)
    skins += SkinElement(i + 1, "1", "Skin " + std::to_string(i), "s.png",
                         "a" + std::to_string(i) + ".zip");
  test::CatalogueServer server(Catalogue("<category id=\"1\">All</category>", skins), 7,
                               SmallPng());
  const std::string archive = SampleArchive(dir, "Half");
  for (int i = 0; i < 3; ++i)
    server.ServeArchive("a" + std::to_string(i) + ".zip", archive, cases[i].pace);
  UseServer(server.Url());

  for (int i = 0; i < 3; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    if (ui_->IsWindow(ids::kSkinDatabaseWindow)) CloseBrowserWindow();
    OpenFromMenu();
    ui_->ClearShown();
    const int held = server.archivesHeld.load();
    DoubleClickSkin(i);
    switch (c.end) {
      case End::CloseWindow:
        RunUntil([&] { return server.archivesHeld.load() > held; });
        CloseBrowserWindow();
        WaitIdle(std::chrono::seconds(20));
        EXPECT_TRUE(ui_->Shown().empty());
        break;
      case End::ProgramEnds:
        RunUntil([&] { return server.archivesHeld.load() > held; });
        EXPECT_TRUE(skindb::StopLoaders(std::chrono::seconds(20)));
        ui_->RunPostedCalls();
        EXPECT_TRUE(ui_->Shown().empty());
        break;
      case End::ServerCloses:
        WaitIdle(std::chrono::seconds(20));
        ASSERT_EQ(ui_->Shown().size(), 1u);
        // The address and libcurl's reason follow on a line of their own.
        EXPECT_TRUE(ui_->Shown()[0].text.starts_with("The Skin could Not be downloaded!\r\n\r\n" +
                                                     skindb::ServerBaseUrl() + "skinzip/"))
            << ui_->Shown()[0].text;
        EXPECT_EQ(Status(), "");
        break;
    }
    const std::string zip = "a" + std::to_string(i) + ".zip";
    EXPECT_FALSE(fs::exists(skindb::CachedPath(zip)));
    EXPECT_FALSE(fs::exists(SkinsFolder() + "Skin " + std::to_string(i)));
    EXPECT_TRUE(PartialFiles().empty());
    EXPECT_EQ(state::App().SkinXmlPath, "");
    EXPECT_NE(skin::TheSkin().name, "Half");
  }
}

TEST_F(BackgroundBrowser, ClosingTheWindowStopsEachLoaderStep) {
  enum class Step { DateRequest, CatalogueDownload, Screenshots };
  const struct {
    const char* name;
    Step step;
  } cases[] = {
      {"during the date request", Step::DateRequest},
      {"during the catalogue download", Step::CatalogueDownload},
      {"during the screenshots", Step::Screenshots},
  };
  std::string skins;
  for (int i = 1; i <= 5; ++i)
    skins += SkinElement(i, "1", "Skin " + std::to_string(i), "s" + std::to_string(i) + ".png",
                         "s" + std::to_string(i) + ".zip");
  const std::string catalogue = Catalogue("<category id=\"1\">All</category>", skins);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A server that answers the step being tested only after a long time,
    // and a cache of the case's own.
    const bool slowScreenshots = c.step == Step::Screenshots;
    test::CatalogueServer server(catalogue, 7, SmallPng(),
                                 std::chrono::milliseconds(slowScreenshots ? 60000 : 0));
    if (c.step == Step::DateRequest) server.dateDelayMs = 60000;
    if (c.step == Step::CatalogueDownload) server.catalogueDelayMs = 60000;
    skindb::TheBrowser().cacheFolder = (dir.Path() / c.name).string() + "/";
    UseServer(server.Url());

    app::HandleEvent({ui::kMenu, ids::kMenuSkinDatabase, ids::kMainWindow});
    std::atomic<int>& reached = c.step == Step::DateRequest         ? server.dateRequests
                                : c.step == Step::CatalogueDownload ? server.catalogueDownloads
                                                                    : server.screenshotRequests;
    RunUntil([&] { return reached.load() > 0; });
    CloseBrowserWindow();
    WaitIdle(std::chrono::seconds(20));

    // Nothing after the step that was under way; nothing half-written.
    EXPECT_EQ(server.catalogueDownloads.load(), c.step == Step::DateRequest ? 0 : 1);
    EXPECT_EQ(server.screenshotRequests.load(), slowScreenshots ? 1 : 0);
    EXPECT_EQ(skindb::IsCached(skindb::kCatalogueFile), slowScreenshots);
    EXPECT_FALSE(skindb::IsCached("s1.png"));
    EXPECT_TRUE(PartialFiles().empty());
    EXPECT_TRUE(ui_->Shown().empty());
    EXPECT_FALSE(ui_->IsWindow(ids::kSkinDatabaseWindow));
  }
}

// The first opening's loader is still fetching its page when the window is
// closed and opened again onto a catalogue that changed meanwhile: what the
// first loader had posted must never reach the new window.
TEST_F(BackgroundBrowser, AReopeningShowsOnlyItsOwnLoadersWork) {
  std::string oldSkins;
  for (int i = 1; i <= 3; ++i)
    oldSkins += SkinElement(i, "1", "Old " + std::to_string(i), "old" + std::to_string(i) + ".png",
                            "old.zip");
  test::CatalogueServer server(Catalogue("<category id=\"1\">Old</category>", oldSkins, 7), 7,
                               SmallPng(), std::chrono::milliseconds(600));
  UseServer(server.Url());

  // Nothing the first loader posts runs before the reopening.
  app::HandleEvent({ui::kMenu, ids::kMenuSkinDatabase, ids::kMainWindow});
  while (server.screenshotRequests.load() == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  CloseBrowserWindow();
  server.SetCatalogue(Catalogue("<category id=\"2\">New</category>",
                                SkinElement(4, "2", "New 4", "new4.png", "new.zip") +
                                    SkinElement(5, "2", "New 5", "new5.png", "new.zip"),
                                8),
                      8);
  app::HandleEvent({ui::kMenu, ids::kMenuSkinDatabase, ids::kMainWindow});

  auto onlyNew = [&](int list) {
    for (const std::string& item : Items(list))
      if (item.rfind("New", 0) != 0) return false;
    return true;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do {
    ui_->RunPostedCalls();
    ASSERT_TRUE(onlyNew(ids::kSkinDbCategoryList))
        << ::testing::PrintToString(Items(ids::kSkinDbCategoryList));
    ASSERT_TRUE(onlyNew(ids::kSkinDbSkinList))
        << ::testing::PrintToString(Items(ids::kSkinDbSkinList));
    ASSERT_LT(std::chrono::steady_clock::now(), end);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (skindb::TheBrowser().loaderBusy.load() != 0);
  ui_->RunPostedCalls();
  EXPECT_EQ(Items(ids::kSkinDbCategoryList), std::vector<std::string>{"New"});
  EXPECT_EQ(Items(ids::kSkinDbSkinList), (std::vector<std::string>{"New 4", "New 5"}));
  EXPECT_EQ(Items(ids::kSkinDbPageList), std::vector<std::string>{"1"});
  EXPECT_EQ(Status(), "");
  // The first loader stopped with the window: its other screenshots were
  // never fetched.
  for (const std::string& path : server.Requested())
    EXPECT_EQ(path.find("old2"), std::string::npos) << path;
}

}  // namespace
