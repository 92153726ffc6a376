#include "app/remembered.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/live_reload.h"
#include "app/skin_file_commands.h"
#include "app/zoom.h"
#include "platform/ui.h"
#include "shell_fixture.h"
#include "state/requester_folders.h"
#include "support/test_support.h"
#include "tools/icon_tool.h"

namespace {

namespace fs = std::filesystem;
using state::FolderKind;

class Remembered : public ShellTest {
 protected:
  void Store(const std::string& key, const std::string& value) {
    ASSERT_TRUE(ui::WriteSettings({{key, value}}));
  }
  std::string Stored(const std::string& key) {
    const auto settings = ui_->Settings();
    auto it = settings.find(key);
    return it == settings.end() ? "(none)" : it->second;
  }
  test::TempFolder dir;
};

// What comes back from the last run is used only when it checks out.
TEST_F(Remembered, WhatIsReadBackIsChecked) {
  fs::create_directories(dir.File("skins"));
  fs::create_directories(dir.File("shots"));
  test::WriteText(dir.File("now-a-file"), "x");
  Store("folders/skins", dir.Folder() + "skins/");
  Store("folders/images", dir.Folder() + "gone/");
  Store("folders/screenshots", dir.File("now-a-file"));
  Store("folders/archives", "relative/zips/");
  Store("view/zoom", "3");
  Store("options/simulate16bit", "1");
  Store("options/screenshotmode", "0");
  Store("options/reloadwhenfileschange", "0");
  const app::RememberedStart start = app::RestoreRemembered();
  EXPECT_EQ(state::LastFolder(FolderKind::SkinFolders), dir.Folder() + "skins/");
  EXPECT_EQ(state::LastFolder(FolderKind::Images), "");
  EXPECT_EQ(state::LastFolder(FolderKind::Screenshots), "");
  EXPECT_EQ(state::LastFolder(FolderKind::Archives), "");
  EXPECT_EQ(start.zoom, 3);
  EXPECT_FALSE(start.watchFiles);
  EXPECT_EQ(state::App().ColourMode, 2);
  EXPECT_TRUE(ui_->MenuChecked(ids::kMenuSimulate16Bit));
  EXPECT_EQ(state::App().ScreenshotModeOption, 0);
  EXPECT_FALSE(ui_->MenuChecked(ids::kMenuScreenshotMode));

  // Values that are not what the program writes leave the defaults.
  for (const char* value : {"", "9", "-1", "2x", " 2", "yes", "1.5", "\xff"}) {
    SCOPED_TRACE(value);
    state::SetAppStateDefaults();
    for (const char* key : {"view/zoom", "options/simulate16bit", "options/screenshotmode",
                            "options/reloadwhenfileschange"})
      Store(key, value);
    const app::RememberedStart again = app::RestoreRemembered();
    EXPECT_EQ(again.zoom, 0);
    EXPECT_TRUE(again.watchFiles);
    EXPECT_EQ(state::App().ColourMode, 1);
    EXPECT_EQ(state::App().ScreenshotModeOption, 1);
  }
  Store("view/zoom", "0");
  EXPECT_EQ(app::RestoreRemembered().zoom, 0);
}

TEST_F(Remembered, ChangesAreWrittenAndWhatWasNotChangedIsKept) {
  fs::create_directories(dir.File("out"));
  Store("folders/images", dir.Folder() + "gone/");  // away now, perhaps back later
  Store("view/zoom", "9");
  app::RestoreRemembered();
  app::RememberChanges({});
  EXPECT_EQ(Stored("folders/images"), dir.Folder() + "gone/");
  EXPECT_EQ(Stored("view/zoom"), "9");
  EXPECT_EQ(Stored("folders/screenshots"), "(none)");

  Menu(ids::kMenuZoomFirst + 1);
  EXPECT_EQ(Stored("view/zoom"), "2");
  // Events that change nothing write nothing.
  const int writes = ui_->SettingsWrites();
  Click(ids::kFirstViewButton + 1);
  CloseBox(ids::kInfoWindow);
  EXPECT_EQ(ui_->SettingsWrites(), writes);
  Menu(ids::kMenuWatchFiles);
  EXPECT_EQ(Stored("options/reloadwhenfileschange"), "0");
  Menu(ids::kMenuScreenshotMode);
  EXPECT_EQ(Stored("options/screenshotmode"), "0");
  // A folder chosen in a requester is kept for its kind only.
  ui_->ScriptRequesters({dir.File("out/graphic.png")});
  app::TheToolCommands().exportHelperGraphic = app::ExportHelperGraphic;
  Menu(ids::kMenuExportHelperGraphic);
  EXPECT_TRUE(fs::is_regular_file(dir.File("out/graphic.png")));
  EXPECT_EQ(Stored("folders/images"), dir.Folder() + "out/");
  EXPECT_EQ(Stored("folders/skins"), "(none)");
  EXPECT_EQ(state::RequesterStart(FolderKind::Images), dir.Folder() + "out/");
}

// A run that starts as the last one ended writes nothing at start.
TEST_F(Remembered, AnUnchangedStartWritesNothing) {
  app::RestoreRemembered();
  app::RememberChanges({});
  EXPECT_EQ(ui_->SettingsWrites(), 1) << "the first run keeps its defaults";
  app::ResetRemembered();  // the next run
  app::RestoreRemembered();
  app::RememberChanges({});
  EXPECT_EQ(ui_->SettingsWrites(), 1);
}

// --zoom and --no-watch are for their run: the stored values stay unless
// the user changes them in the run.
TEST_F(Remembered, CommandLineValuesHoldForTheirRunOnly) {
  Store("view/zoom", "2");
  Store("options/reloadwhenfileschange", "1");
  const app::RememberedStart start = app::RestoreRemembered();
  EXPECT_EQ(app::StartZoom(3, start.zoom), 3);
  app::SetZoom(3);
  app::SetLiveReloadEnabled(false);
  app::RememberChanges({});
  EXPECT_EQ(Stored("view/zoom"), "2");
  EXPECT_EQ(Stored("options/reloadwhenfileschange"), "1");
  Menu(ids::kMenuZoomFirst + 3);
  EXPECT_EQ(Stored("view/zoom"), "4");
  app::SetLiveReloadEnabled(true);
  app::SetZoom(1);
}

TEST_F(Remembered, AnUnwritableStoreIsSaidOnceAndTheProgramGoesOn) {
  ui_->SetSettingsWritable(false);
  app::RestoreRemembered();
  app::RememberChanges({});
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Settings cannot be saved:");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), "the settings store refuses writes");
  ui_->SetStatusText(ids::kStatusBar, 0, "later");
  Menu(ids::kMenuZoomFirst + 1);
  EXPECT_EQ(app::CurrentZoom(), 2);
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "later");
  EXPECT_TRUE(ui_->Shown().empty());
  // Once the store takes writes again, the next change is kept.
  ui_->SetSettingsWritable(true);
  Menu(ids::kMenuZoomFirst);
  EXPECT_EQ(Stored("view/zoom"), "1");
}

TEST_F(Remembered, WindowsGoBackToPlacesOnAScreen) {
  ui_->SetScreenAreas({{0, 0, 1280, 1000}, {1280, 200, 1024, 768}});
  const struct {
    const char* stored;
    int x, y;  // where the main window (383 wide) is afterwards
  } cases[] = {
      {"100,50", 100, 50},   {"1300,300", 1300, 300},  // on either screen
      {"-300,10", -300, 10},                           // 83 px of it show
      {"1240,10", 0, 0},                               // 40 px would show: too little
      {"1500,100", 0, 0},    {"5000,50", 0, 0},       {"100,-5", 0, 0}, {"100,1000", 0, 0},
      {"junk", 0, 0},        {"1,2,3", 0, 0},         {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ui_->MoveWindow(ids::kMainWindow, 0, 0);
    Store("windows/main", c.stored);
    app::RestoreRemembered();
    app::RestoreWindowPlace(ids::kMainWindow);
    const ui::Rect place = ui_->WindowPlace(ids::kMainWindow);
    EXPECT_EQ(place.x, c.x);
    EXPECT_EQ(place.y, c.y);
  }
}

TEST_F(Remembered, MovedWindowsAreKeptAndToolWindowsOpenThere) {
  ui_->SetScreenAreas({{0, 0, 1280, 1000}});
  Store("windows/icontool", "700,120");
  app::RestoreRemembered();
  app::RememberChanges({});
  ui_->MoveWindow(ids::kMainWindow, 40, 30);
  app::RememberChanges({ui::kMoved, 0, ids::kMainWindow});
  EXPECT_EQ(Stored("windows/main"), "(none)") << "not at every step of a drag";
  CloseBox(ids::kInfoWindow);  // any other event
  EXPECT_EQ(Stored("windows/main"), "40,30");
  // A window that only moved by the program's hand is not written.
  ui_->MoveWindow(ids::kMainWindow, 90, 90);
  app::RememberChanges({});
  EXPECT_EQ(Stored("windows/main"), "40,30");

  tools::OpenMainMenuIconTool();
  app::RememberChanges({});
  EXPECT_EQ(ui_->WindowPlace(ids::kIconToolWindow).x, 700);
  EXPECT_EQ(ui_->WindowPlace(ids::kIconToolWindow).y, 120);
  ui_->MoveWindow(ids::kIconToolWindow, 650, 100);
  app::RememberChanges({ui::kMoved, 0, ids::kIconToolWindow});
  CloseBox(ids::kIconToolWindow);
  EXPECT_FALSE(ui_->IsWindow(ids::kIconToolWindow));
  EXPECT_EQ(Stored("windows/icontool"), "650,100");
}

// A zoom kept from a larger screen is brought down to what fits this one,
// and stays kept for the larger screen.
TEST_F(Remembered, TheStartZoomFitsTheScreen) {
  const struct {
    ui::Rect room;  // the client area the screen leaves
    int commandLine, remembered, zoom;
  } cases[] = {
      {{0, 0, 1280, 994}, 0, 4, 2},
      {{0, 0, 800, 570}, 0, 3, 1},
      {{0, 0, 3840, 2130}, 0, 4, 4},
      {{0, 0, 3840, 2130}, 0, 2, 2},
      {{}, 0, 4, 4},  // no screen to fit
      {{0, 0, 1280, 994}, 0, 0, 1},
      {{0, 0, 3840, 2130}, 3, 4, 3},  // the command line's
  };
  for (const auto& c : cases) {
    ui_->SetAvailableScreenArea(c.room);
    app::SetZoom(app::StartZoom(c.commandLine, c.remembered));
    EXPECT_EQ(app::CurrentZoom(), c.zoom) << c.remembered << " in " << c.room.w << "x" << c.room.h;
  }
  Store("view/zoom", "4");
  ui_->SetAvailableScreenArea({0, 0, 800, 570});
  app::SetZoom(app::StartZoom(0, app::RestoreRemembered().zoom));
  app::RememberChanges({});
  EXPECT_EQ(app::CurrentZoom(), 1);
  EXPECT_EQ(Stored("view/zoom"), "4");
  app::SetZoom(1);
}

// Two runs of the whole program on one settings store: the second starts
// with the first's zoom and its requester in the first's folder.
TEST(RememberedRuns, TheNextRunStartsWhereTheLastEnded) {
  test::TempFolder dir;
  ui::ScopedHeadlessBackend ui;
  ui->ScriptRequesters({dir.File("graphic.png")});
  ui->PostEvent({ui::kMenu, ids::kMenuZoomFirst + 2, ids::kMainWindow});
  ui->PostEvent({ui::kMenu, ids::kMenuExportHelperGraphic, ids::kMainWindow});
  ASSERT_EQ(app::RunProgram(), 0);
  ASSERT_TRUE(fs::is_regular_file(dir.File("graphic.png")));

  ui->PostEvent({ui::kMenu, ids::kMenuExportHelperGraphic, ids::kMainWindow});
  ASSERT_EQ(app::RunProgram(), 0);
  EXPECT_EQ(app::CurrentZoom(), 3);
  ASSERT_EQ(ui->Requesters().size(), 2u);
  EXPECT_EQ(ui->Requesters()[1].start, dir.File("mainmenugraphic.png"));
  app::SetZoom(1);
  state::SetAppStateDefaults();
}

TEST(RememberedChecks, PlacesAndZoomsParse) {
  EXPECT_EQ(app::ParseZoom("1"), 1);
  EXPECT_EQ(app::ParseZoom("4"), 4);
  for (const char* bad : {"0", "5", "", "+2", "2 ", "x"}) EXPECT_FALSE(app::ParseZoom(bad)) << bad;
  const auto place = app::ParsePlace("-20,340");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->x, -20);
  EXPECT_EQ(place->y, 340);
  for (const char* bad : {"", ",", "1,", ",2", "1;2", "1,2,3", "a,b", "99999999999,1"})
    EXPECT_FALSE(app::ParsePlace(bad)) << bad;
  // Numbers at the ends of int are weighed without overflow (the fuzz target
  // of the settings found the sum of place and width wrapping around).
  const auto far = app::ParsePlace("2147483647,2147483647");
  ASSERT_TRUE(far);
  const std::vector<ui::Rect> screen = {{0, 0, 1920, 1080}};
  EXPECT_FALSE(app::PlaceIsOnScreen({far->x, far->y, 256, 392}, screen));
  EXPECT_FALSE(app::PlaceIsOnScreen({far->x, 10, 256, 392}, screen));
  EXPECT_FALSE(app::PlaceIsOnScreen({-2147483647 - 1, 10, 2147483647, 392}, screen));
  EXPECT_TRUE(app::PlaceIsOnScreen({1800, 10, 256, 392}, screen));
}

}  // namespace
