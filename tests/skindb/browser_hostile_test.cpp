// The browser against catalogues the test writes and serves itself: category
// matching, ampersands, names that would leave the cache folder, a huge
// catalogue, a missing screenshot, an unreachable server, and the window
// closed while a page loads.
#include <filesystem>

#include "browser_fixture.h"
#include "served_catalogue.h"
#include "skindb/cache_folder.h"
#include "skindb/download.h"
#include "skindb/skin_icon.h"
#include "skindb_server.h"

namespace {

namespace fs = std::filesystem;
using test::Catalogue;
using test::SkinElement;
using test::SmallPng;

// Every path under `root` that is not inside the cache folder `cache`.
std::vector<std::string> OutsideCache(const fs::path& root, const std::string& cache) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string() + "/";
    if (path.rfind(cache, 0) != 0) found.push_back(path);
  }
  return found;
}

TEST_F(BrowserTest, CategoriesMatchByFieldAndAmpersandsShowPlain) {
  const std::string categories =
      "<category id=\"1\">One</category><category id=\"2\">Games &amp;amp; Fun</category>"
      "<category id=\"12\">Tom &amp; Jerry</category>";
  const std::string skins = SkinElement(5, "2,12", "Both &amp;amp; More", "both.png", "both.zip") +
                            SkinElement(6, "12,", "Only &amp; Twelve", "twelve.png", "twelve.zip") +
                            SkinElement(7, "1", "Raw & One", "one.png", "one.zip");
  test::CatalogueServer server(Catalogue(categories, skins), 7, SmallPng());
  UseServer(server.Url());
  OpenFromMenu();
  EXPECT_EQ(Items(ids::kSkinDbCategoryList),
            (std::vector<std::string>{"One", "Games & Fun", "Tom & Jerry"}));
  EXPECT_EQ(Items(ids::kSkinDbSkinList), std::vector<std::string>{"Raw & One"});
  ui_->SetGadgetState(ids::kSkinDbCategoryList, 1);
  Gadget(ids::kSkinDbCategoryList);
  EXPECT_EQ(Items(ids::kSkinDbSkinList), std::vector<std::string>{"Both & More"});
  ui_->SetGadgetState(ids::kSkinDbCategoryList, 2);
  Gadget(ids::kSkinDbCategoryList);
  EXPECT_EQ(Items(ids::kSkinDbSkinList),
            (std::vector<std::string>{"Both & More", "Only & Twelve"}));
  // The screenshots were fetched once each and are used from the cache.
  EXPECT_EQ(server.screenshotRequests.load(), 3);
  EXPECT_NE(ui_->Gadget(ids::kSkinDbSkinList)->icons[0], skindb::PlaceholderIcon());
  EXPECT_TRUE(ui_->Shown().empty());
}

TEST_F(BrowserTest, UnsafeFileNamesNeverLeaveTheCache) {
  const std::string skins = SkinElement(1, "1", "Climber", "../../escaped.png", "ok.zip") +
                            SkinElement(2, "1", "Absolute", "/tmp/tavrel-absolute.png", "abs.zip") +
                            SkinElement(3, "1", "Zip climber", "fine.png", "../../escaped.zip") +
                            SkinElement(4, "1", "Dots", "dots.png", "...zip") +
                            SkinElement(5, "1", "Cache file", "skins.xml", "c.zip") +
                            SkinElement(6, "1", "Safe", "safe.png", "safe.zip");
  // No screenshot on the server: the placeholder stands in, nothing cached.
  test::CatalogueServer server(Catalogue("<category id=\"1\">All</category>", skins), 7);
  UseServer(server.Url());
  OpenFromMenu();
  EXPECT_EQ(Items(ids::kSkinDbSkinList), std::vector<std::string>{"Safe"});
  EXPECT_EQ(ui_->Gadget(ids::kSkinDbSkinList)->icons[0], skindb::PlaceholderIcon());
  EXPECT_FALSE(skindb::IsCached("safe.png"));
  EXPECT_EQ(server.Requested(), std::vector<std::string>{"/vantiro/scsmall/safe.png"});
  EXPECT_TRUE(OutsideCache(dir.Path(), skindb::CacheFolder()).empty());
  EXPECT_FALSE(fs::exists("/tmp/tavrel-absolute.png"));
  // Installing the safe skin fails on the server's 404, reported.
  ui_->SetGadgetState(ids::kSkinDbSkinList, 0);
  Gadget(ids::kSkinDbSkinList, ui::GadgetEvent::DoubleClick);
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].text,
            "The Skin could Not be downloaded!\r\n\r\n" + skindb::ServerBaseUrl() +
                "skinzip/safe.zip: the server answered with HTTP status 404.");
  EXPECT_FALSE(skindb::IsCached("safe.zip"));
}

TEST_F(BrowserTest, ACatalogueTooLargeToReadIsRefused) {
  std::string skins;
  const std::string one = SkinElement(1, "1", std::string(1000, 'n'), "a.png", "a.zip");
  while (skins.size() < (50u << 20)) skins += one;
  test::CatalogueServer server(Catalogue("<category id=\"1\">All</category>", skins), 7);
  UseServer(server.Url());
  OpenFromMenu();
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].title, "Error");
  EXPECT_EQ(ui_->Shown()[0].text, "The Skin Info could not be read.\r\n\r\n\"" +
                                      skindb::CachedPath(skindb::kCatalogueFile) +
                                      "\" is larger than 16 MiB.");
  EXPECT_EQ(ui_->ListItemCount(ids::kSkinDbCategoryList), 0);
  EXPECT_EQ(skindb::TheBrowser().selectedCategory.load(), -1);
  EXPECT_FALSE(skindb::IsCached(skindb::kCatalogueFile));
  EXPECT_EQ(Status(), "");
}

TEST_F(BrowserTest, AnUnreachableServerWithoutCacheIsReported) {
  test::CatalogueServer server(Catalogue("", ""), 7);
  UseServer(server.Url());
  state::App().serverPort = 1;  // nothing listens there
  OpenFromMenu();
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].text, "Skin Info could not be downloaded.\r\n\r\n" +
                                      skindb::ServerBaseUrl() +
                                      "getskindbdate.php: no connection to the server could be "
                                      "opened.");
  EXPECT_EQ(ui_->Shown()[0].icon, ui::Icon::Error);
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(ui_->IsWindow(ids::kSkinDatabaseWindow));
}

TEST_F(BrowserTest, ACatalogueWithoutCategoriesSelectsNothing) {
  test::CatalogueServer server("<skindb dt=\"3\"><skins>" +
                                   SkinElement(1, "1", "Orphan", "o.png", "o.zip") +
                                   "</skins></skindb>",
                               3);
  UseServer(server.Url());
  OpenFromMenu();
  EXPECT_EQ(ui_->ListItemCount(ids::kSkinDbCategoryList), 0);
  EXPECT_EQ(ui_->ListItemCount(ids::kSkinDbSkinList), 0);
  EXPECT_EQ(skindb::TheBrowser().selectedCategory.load(), -1);
  EXPECT_EQ(skindb::TheBrowser().skins.size(), 1u);
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_EQ(server.screenshotRequests.load(), 0);
}

TEST_F(BrowserTest, ClosingTheWindowWhileAPageLoads) {
  std::string skins;
  for (int i = 1; i <= 6; ++i)
    skins += SkinElement(i, "1", "Skin " + std::to_string(i), "s" + std::to_string(i) + ".png",
                         "s" + std::to_string(i) + ".zip");
  test::CatalogueServer server(Catalogue("<category id=\"1\">All</category>", skins), 7, SmallPng(),
                               std::chrono::milliseconds(150));
  UseServer(server.Url());
  app::HandleEvent({ui::kMenu, ids::kMenuSkinDatabase, ids::kMainWindow});
  // The status bar says what the loaders do: the date request is answered
  // only after half a second of silence, a screenshot after 150 ms.
  while (server.dateRequests.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ui_->RunPostedCalls();
  EXPECT_EQ(Status(), "Loading Skin Infos...");
  // Close as soon as the page loader fetches its first screenshot, and open
  // again at once: the new opening's loader waits for the old one, whose
  // work never reaches the new window.
  while (server.screenshotRequests.load() == 0) {
    ui_->RunPostedCalls();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ui_->RunPostedCalls();
  EXPECT_EQ(Status(), "Downloading Skin Pictures...");
  CloseBrowserWindow();
  EXPECT_FALSE(ui_->IsWindow(ids::kSkinDatabaseWindow));
  EXPECT_NE(skindb::TheBrowser().loaderBusy.load(), 0);
  app::HandleEvent({ui::kMenu, ids::kMenuSkinDatabase, ids::kMainWindow});
  WaitIdle();
  EXPECT_EQ(Items(ids::kSkinDbSkinList).size(), 6u);
  EXPECT_EQ(ui_->Gadget(ids::kSkinDbSkinList)->icons.size(), 6u);
  EXPECT_EQ(Items(ids::kSkinDbCategoryList), std::vector<std::string>{"All"});
  // Closed for good while loading: the loader ends on its own.
  skindb::TheBrowser().selectedCategory = -1;
  skindb::SelectCategory(1);
  CloseBrowserWindow();
  WaitIdle();
  EXPECT_FALSE(ui_->IsWindow(ids::kSkinDatabaseWindow));
  EXPECT_TRUE(ui_->Shown().empty());
}

}  // namespace
