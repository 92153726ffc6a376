// The browser against the real `tavrel-skindb serve` with a published folder
// of generated skins: paging, installing, the cache and the date stamp.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/skin_loading.h"
#include "browser_fixture.h"
#include "skin/skin.h"
#include "skindb/browser_window.h"
#include "skindb/cache_folder.h"
#include "skindb/download.h"
#include "skindb/install_skin.h"
#include "skindb/skin_icon.h"
#include "skindb_server.h"

namespace {

namespace fs = std::filesystem;

// 41 skins in "Forty-one", the first 20 of them also in "Twenty".
std::string PublishSkins(const test::TempFolder& dir) {
  const fs::path skins = dir.Path() / "skins";
  std::string forty, twenty;
  for (int i = 0; i < 41; ++i) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "skin%02d", i);
    test::WriteSampleSkin(skins / folder,
                          i == 0 ? "Rock & Roll" : "Skin " + std::string(folder + 4));
    forty += std::string(folder) + "\n";
    if (i < 20) twenty += std::string(folder) + "\n";
  }
  fs::create_directories(skins);
  std::ofstream(skins / "categories.txt") << "[Forty-one]\n" << forty << "[Twenty]\n" << twenty;
  return skins.string();
}

struct FileIdentity {
  ino_t inode = 0;
  timespec mtime{};
  bool operator==(const FileIdentity& o) const {
    return inode == o.inode && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};
FileIdentity Identity(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, st.st_mtim};
}

class PublishedBrowser : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    server =
        std::make_unique<test::PublishedSkinDb>(PublishSkins(dir), (dir.Path() / "out").string());
    UseServer(server->Url());
  }
  void TearDown() override {
    BrowserTest::TearDown();
    server.reset();
  }
  std::unique_ptr<test::PublishedSkinDb> server;
};

TEST_F(PublishedBrowser, WindowCategoriesAndPaging) {
  OpenFromMenu();
  auto window = ui_->Window(ids::kSkinDatabaseWindow);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title, "Skin Database");
  EXPECT_EQ(window->client.w, 920);
  // 50 more than 610, so two whole rows of skins show, captions included.
  EXPECT_EQ(window->client.h, 660);
  EXPECT_TRUE(window->flags & ui::kWindowSizable);
  EXPECT_EQ(ui_->StatusFields(ids::kSkinDbStatusBar), (std::vector<int>{200, 0}));
  struct Placed {
    int id, x, y, w, h;
  } placed[] = {
      {ids::kSkinDbCategoryList, 10, 10, 120, 570}, {ids::kSkinDbSkinList, 130, 10, 760, 570},
      {ids::kSkinDbPagingPanel, 10, 590, 880, 40},  {ids::kSkinDbFirstPage, 160, 600, 40, 20},
      {ids::kSkinDbPreviousPage, 200, 600, 40, 20}, {ids::kSkinDbPageList, 250, 600, 50, 200},
      {ids::kSkinDbNextPage, 310, 600, 40, 20},     {ids::kSkinDbLastPage, 350, 600, 40, 20},
      {ids::kSkinDbOfflineNote, 400, 602, 380, 16}, {ids::kSkinDbInstallButton, 790, 600, 90, 20},
  };
  for (const Placed& p : placed) {
    auto g = ui_->Gadget(p.id);
    ASSERT_TRUE(g) << p.id;
    EXPECT_EQ((std::vector<int>{g->rect.x, g->rect.y, g->rect.w, g->rect.h}),
              (std::vector<int>{p.x, p.y, p.w, p.h}))
        << p.id;
  }
  EXPECT_EQ(ui_->Gadget(ids::kSkinDbFirstPage)->text, "<<");
  EXPECT_EQ(ui_->Gadget(ids::kSkinDbLastPage)->text, ">>");
  EXPECT_EQ(ui_->Gadget(ids::kSkinDbInstallButton)->text, "Install");
  // Online: no note; nothing selected, nothing to install.
  EXPECT_EQ(ui_->Gadget(ids::kSkinDbOfflineNote)->text, "");
  EXPECT_TRUE(ui_->Gadget(ids::kSkinDbInstallButton)->disabled);

  // The catalogue's categories; the first one selected and its page 1 shown.
  EXPECT_EQ(Items(ids::kSkinDbCategoryList), (std::vector<std::string>{"Forty-one", "Twenty"}));
  EXPECT_EQ(ui_->GadgetState(ids::kSkinDbCategoryList), 0);
  auto skins = ui_->Gadget(ids::kSkinDbSkinList);
  ASSERT_EQ(skins->items.size(), 20u);
  EXPECT_EQ(skins->items[0].text, "Rock & Roll");
  EXPECT_EQ(skins->iconWidth, 150);
  EXPECT_EQ(skins->iconHeight, 230);
  EXPECT_EQ(skins->spacingX, 180);
  EXPECT_EQ(skins->spacingY, 280);
  ASSERT_EQ(skins->icons.size(), 20u);
  EXPECT_NE(skins->icons[0], skindb::PlaceholderIcon()) << "the screenshot was not shown";
  EXPECT_EQ(Items(ids::kSkinDbPageList), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(ui_->GadgetState(ids::kSkinDbPageList), 0);
  EXPECT_EQ(PagingEnabled(), (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(Status(), "");

  // 41 skins: page 3 holds one, and only "<<" and "<" lead anywhere.
  Gadget(ids::kSkinDbLastPage);
  EXPECT_EQ(Items(ids::kSkinDbSkinList), std::vector<std::string>{"Skin 40"});
  EXPECT_EQ(ui_->GadgetState(ids::kSkinDbPageList), 2);
  EXPECT_EQ(PagingEnabled(), (std::vector<bool>{true, true, false, false}));
  Gadget(ids::kSkinDbNextPage);  // nothing beyond the last page
  EXPECT_EQ(skindb::TheBrowser().currentPage.load(), 3);
  Gadget(ids::kSkinDbPreviousPage);
  EXPECT_EQ(ui_->ListItemCount(ids::kSkinDbSkinList), 20);
  EXPECT_EQ(ui_->ListItemText(ids::kSkinDbSkinList, 0), "Skin 20");
  EXPECT_EQ(PagingEnabled(), (std::vector<bool>{true, true, true, true}));
  ui_->SetGadgetState(ids::kSkinDbPageList, 0);  // the user picks "1"
  Gadget(ids::kSkinDbPageList, ui::GadgetEvent::Change);
  EXPECT_EQ(skindb::TheBrowser().currentPage.load(), 1);
  EXPECT_EQ(ui_->ListItemText(ids::kSkinDbSkinList, 0), "Rock & Roll");

  // Gadget events are ignored while a loader runs.
  skindb::TheBrowser().loaderBusy = 1;
  app::HandleEvent({ui::kGadget, ids::kSkinDbLastPage, ids::kSkinDatabaseWindow});
  skindb::TheBrowser().loaderBusy = 0;
  EXPECT_EQ(skindb::TheBrowser().currentPage.load(), 1);

  // Exactly 20 skins: one page, nothing to page through.
  ui_->SetGadgetState(ids::kSkinDbCategoryList, 1);
  Gadget(ids::kSkinDbCategoryList);
  EXPECT_EQ(ui_->ListItemCount(ids::kSkinDbSkinList), 20);
  EXPECT_EQ(Items(ids::kSkinDbPageList), std::vector<std::string>{"1"});
  EXPECT_EQ(PagingEnabled(), (std::vector<bool>{false, false, false, false}));
  // The category already selected: no new load.
  app::HandleEvent({ui::kGadget, ids::kSkinDbCategoryList, ids::kSkinDatabaseWindow});
  EXPECT_EQ(skindb::TheBrowser().loaderBusy.load(), 0);

  // A category without skins: no pages, every button disabled.
  skindb::SelectCategory(9999);
  WaitIdle();
  EXPECT_EQ(ui_->ListItemCount(ids::kSkinDbSkinList), 0);
  EXPECT_EQ(ui_->ListItemCount(ids::kSkinDbPageList), 0);
  EXPECT_EQ(PagingEnabled(), (std::vector<bool>{false, false, false, false}));

  // Resizing lays the window out for its new size.
  ui_->ResizeWindow(ids::kSkinDatabaseWindow, 800, 500);
  app::HandleEvent(ui_->PollWindowEvent());
  auto rect = [&](int id) {
    ui::Rect r = ui_->Gadget(id)->rect;
    return std::vector<int>{r.x, r.y, r.w, r.h};
  };
  EXPECT_EQ(rect(ids::kSkinDbCategoryList), (std::vector<int>{10, 10, 140, 420}));
  EXPECT_EQ(rect(ids::kSkinDbSkinList), (std::vector<int>{150, 10, 640, 420}));
  EXPECT_EQ(rect(ids::kSkinDbPagingPanel), (std::vector<int>{10, 430, 780, 40}));
  EXPECT_EQ(rect(ids::kSkinDbLastPage), (std::vector<int>{350, 440, 40, 20}));
  EXPECT_EQ(rect(ids::kSkinDbInstallButton), (std::vector<int>{690, 440, 90, 20}));
  EXPECT_EQ(rect(ids::kSkinDbOfflineNote), (std::vector<int>{400, 442, 280, 16}));
  EXPECT_GE(ui_->Gadget(ids::kSkinDbSkinList)->arranged, 1);
  EXPECT_TRUE(ui_->Shown().empty());
}

TEST_F(PublishedBrowser, InstallsFromTheCacheAndKeepsAnUnchangedCatalogue) {
  OpenFromMenu();
  const std::string catalogue = skindb::CachedPath(skindb::kCatalogueFile);
  const FileIdentity first = Identity(catalogue);
  ASSERT_NE(first.inode, 0u);

  // Double-clicking a skin installs it and makes it the current skin.
  ui_->SetGadgetState(ids::kSkinDbSkinList, 1);
  app::HandleEvent(
      {ui::kGadget, ids::kSkinDbSkinList, ids::kSkinDatabaseWindow, ui::GadgetEvent::DoubleClick});
  EXPECT_EQ(Status(), "Download Skin...");
  WaitIdle();
  EXPECT_EQ(skin::TheSkin().name, "Skin 01");
  // No skin file was loaded: nothing to ask. Into the user's skins folder,
  // a folder named for the skin, and the status bar says so.
  const std::string installed = state::App().SkinXmlPath;
  EXPECT_EQ(installed, SkinsFolder() + "Skin 01/skin.xml");
  EXPECT_TRUE(fs::is_regular_file(installed));
  EXPECT_EQ(Status(), "Skin installed:");
  EXPECT_EQ(ui_->StatusText(ids::kSkinDbStatusBar, 1), SkinsFolder() + "Skin 01/");
  EXPECT_EQ(ui_->RaisedWindows(), std::vector<int>{ids::kMainWindow});
  EXPECT_TRUE(ui_->Shown().empty());
  // A plain click selects, it does not install.
  ui_->SetGadgetState(ids::kSkinDbSkinList, 2);
  Gadget(ids::kSkinDbSkinList, ui::GadgetEvent::Click);
  EXPECT_EQ(skin::TheSkin().name, "Skin 01");

  // Opened again: the server's date equals the cached catalogue's, so the
  // catalogue is not downloaded again; the new window shows the first page.
  CloseBrowserWindow();
  EXPECT_FALSE(ui_->IsWindow(ids::kSkinDatabaseWindow));
  OpenFromMenu();
  EXPECT_TRUE(Identity(catalogue) == first);
  EXPECT_EQ(ui_->ListItemCount(ids::kSkinDbSkinList), 20);

  // With the server stopped a cached archive still installs. A skin file is
  // loaded now: "Load Skin"'s question comes first, and No installs nothing.
  server->Stop();
  app::LoadBuiltInSkin();
  ui_->SetGadgetState(ids::kSkinDbSkinList, 1);
  Gadget(ids::kSkinDbSkinList, ui::GadgetEvent::Click);
  EXPECT_FALSE(ui_->Gadget(ids::kSkinDbInstallButton)->disabled);
  ui_->ScriptAnswers({ui::AnswerNo});
  Gadget(ids::kSkinDbInstallButton);
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].text, "Really load another skin?\r\nNot saved Data will be lost!");
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
  EXPECT_FALSE(fs::exists(SkinsFolder() + "Skin 01 (2)"));
  // Yes: "Install" installs the selected skin beside the first copy, which
  // stays as it was.
  ui_->ScriptAnswers({ui::AnswerYes});
  Gadget(ids::kSkinDbInstallButton);
  EXPECT_EQ(skin::TheSkin().name, "Skin 01");
  EXPECT_EQ(state::App().SkinXmlPath, SkinsFolder() + "Skin 01 (2)/skin.xml");
  EXPECT_TRUE(fs::is_regular_file(installed));
  EXPECT_EQ(ui_->Shown().size(), 2u);
  // The next opening reads the cached catalogue, and says so.
  CloseBrowserWindow();
  ui_->ClearShown();
  OpenFromMenu();
  std::string said;  // what the window said instead, should it say anything
  for (const auto& shown : ui_->Shown()) said += shown.title + ": " + shown.text + "\n";
  EXPECT_EQ(Items(ids::kSkinDbCategoryList), (std::vector<std::string>{"Forty-one", "Twenty"}))
      << said;
  EXPECT_EQ(ui_->Gadget(ids::kSkinDbOfflineNote)->text, skindb::kOfflineNoteText);
  EXPECT_TRUE(ui_->Gadget(ids::kSkinDbInstallButton)->disabled);
  EXPECT_TRUE(ui_->Shown().empty());

  // A skin whose archive is not cached: the download fails and says so,
  // leaving nothing in the cache under the archive's name.
  const skindb::CatalogueSkin* other =
      skindb::FindCatalogueSkin(ui_->ListItemData(ids::kSkinDbSkinList, 5));
  ASSERT_TRUE(other);
  ui_->ScriptAnswers({ui::AnswerYes});
  skindb::InstallSkin(other->id);
  WaitIdle();
  ASSERT_EQ(ui_->Shown().size(), 2u);
  EXPECT_EQ(ui_->Shown()[1].title, "Error");
  // The server has gone: the address and libcurl's reason.
  const std::string text = ui_->Shown()[1].text;
  EXPECT_TRUE(text.starts_with("The Skin could Not be downloaded!\r\n\r\n" +
                               skindb::ServerBaseUrl() + "skinzip/" + other->archiveFile + ": "))
      << text;
  EXPECT_NE(text.find("connect"), std::string::npos) << text;
  EXPECT_EQ(ui_->Shown()[1].icon, ui::Icon::Error);
  EXPECT_FALSE(fs::exists(skindb::CachedPath(other->archiveFile)));
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(ui_->StatusText(ids::kSkinDbStatusBar, 1), "");
  ui_->ScriptAnswers({ui::AnswerYes});
  skindb::InstallSkin(424242);
  WaitIdle();
  ASSERT_EQ(ui_->Shown().size(), 4u);
  EXPECT_EQ(ui_->Shown()[3].text, "Skin not found!");
}

}  // namespace
