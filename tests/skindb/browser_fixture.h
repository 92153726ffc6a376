#pragma once
// The skin-database browser on the headless window layer: a main window, the
// browser's commands, handlers and shell services as the program installs
// them, cache and data folders of the test's own, and waiting for the
// loaders.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/skin_loading.h"
#include "app/tools_menu.h"
#include "platform/headless/headless_ui.h"
#include "skin/skin_loading.h"
#include "skindb/browser_state.h"
#include "skindb/browser_window.h"
#include "skindb/loader_threads.h"
#include "skindb/skindb_url.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "support/test_support.h"

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state::SetAppStateDefaults();
    state::App().responseTimeout = 5000;
    app::ConnectShellServices();
    skindb::SetBrowserDefaults();
    skindb::TheBrowser().cacheFolder = dir.Folder() + "cache/";
    // Installed skins go below the test's own data folder.
    env.Set("XDG_DATA_HOME", dir.File("data"));
    app::TheToolCommands() = {};
    app::TheToolWindowHandlers() = {};
    app::TheToolCommands().openSkinDatabase = skindb::OpenBrowser;
    app::TheToolWindowHandlers().skinDatabase = skindb::HandleBrowserEvent;
    app::TheToolWindowHandlers().closeSkinDatabase = skindb::CloseBrowser;
    app::BuildMainWindow();
    app::LoadBuiltInSkin();
  }
  void TearDown() override {
    EXPECT_TRUE(skindb::StopLoaders(std::chrono::seconds(30)));
    ui_->RunPostedCalls();
    app::TheToolCommands() = {};
    app::TheToolWindowHandlers() = {};
    skindb::SetBrowserDefaults();
    state::SetAppStateDefaults();
  }

  void UseServer(const std::string& url) {
    std::string error;
    ASSERT_TRUE(skindb::ApplySkinDbUrl(url, &error)) << error;
  }
  // "Skin Database" from the Tools menu, then the loaders' work shown.
  void OpenFromMenu() {
    app::HandleEvent({ui::kMenu, ids::kMenuSkinDatabase, ids::kMainWindow});
    WaitIdle();
  }
  // Runs what the loaders posted until none runs any more.
  void WaitIdle(std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (skindb::TheBrowser().loaderBusy.load() != 0) {
      ui_->RunPostedCalls();
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the loaders never ended";
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ui_->RunPostedCalls();
  }
  void Gadget(int item, ui::GadgetEvent kind = ui::GadgetEvent::Click) {
    app::HandleEvent({ui::kGadget, item, ids::kSkinDatabaseWindow, kind});
    WaitIdle();
  }
  void CloseBrowserWindow() { app::HandleEvent({ui::kClose, 0, ids::kSkinDatabaseWindow}); }

  std::vector<std::string> Items(int list) {
    std::vector<std::string> texts;
    for (int i = 0; i < ui_->ListItemCount(list); ++i) texts.push_back(ui_->ListItemText(list, i));
    return texts;
  }
  // "<<", "<", ">", ">>" enabled, in this order.
  std::vector<bool> PagingEnabled() {
    std::vector<bool> enabled;
    for (int id : {ids::kSkinDbFirstPage, ids::kSkinDbPreviousPage, ids::kSkinDbNextPage,
                   ids::kSkinDbLastPage})
      enabled.push_back(!ui_->Gadget(id)->disabled);
    return enabled;
  }
  std::string Status() { return ui_->StatusText(ids::kSkinDbStatusBar, 0); }

  // Where InstallSkin puts skins.
  std::string SkinsFolder() const { return dir.Folder() + "data/tavrel/skins/"; }

  ui::ScopedHeadlessBackend ui_;
  test::TempFolder dir;
  test::ScopedEnvironment env;
};
