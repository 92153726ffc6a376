#include "app/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include "app/live_reload.h"
#include "app/program.h"
#include "app/shell_fixture.h"
#include "app/skin_loading.h"
#include "app/zoom.h"
#include "platform/status_report.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "support/bmp_file.h"
#include "support/test_support.h"

namespace {

TEST_F(ShellTest, MainWindowLayout) {
  auto window = ui_->Window(ids::kMainWindow);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title, "Vantiro Tavrel");
  EXPECT_EQ(window->client.w, 383);
  EXPECT_EQ(window->client.h, 442);
  EXPECT_TRUE(window->flags & ui::kWindowMinimiseBox);
  EXPECT_TRUE(window->flags & ui::kWindowCentred);
  // What it is to the program: dialogs fall back to it, skins dropped on it
  // load, and the preview counts as in front while it is active.
  const unsigned roles =
      ui::kWindowMain | ui::kWindowAcceptsDrops | ui::kWindowKeepsPreviewForeground;
  EXPECT_EQ(window->flags & roles, roles);
  struct Expect {
    int id;
    const char* caption;
    int x, y, w, h;
    unsigned flags;
  } gadgets[] = {
      {2006, "Main Menu", 290, 25, 70, 30, ui::kButtonToggle},
      {2007, "Rom View", 290, 60, 70, 30, ui::kButtonToggle},
      {2008, "File View", 290, 95, 70, 30, ui::kButtonToggle},
      {2009, "Cheat View", 290, 130, 70, 30, ui::kButtonToggle},
      {2010, "Settings", 290, 165, 70, 30, ui::kButtonToggle},
      {2011, "Act. Cheats", 290, 200, 70, 30, ui::kButtonToggle},
      {2012, "Tools", 290, 260, 70, 40, ui::kButtonMultiLine},
      {2013, "Reload", 290, 305, 70, 40, ui::kButtonMultiLine},
      {2015, "Info", 290, 350, 70, 40, ui::kButtonMultiLine},
  };
  for (const auto& g : gadgets) {
    auto gadget = ui_->Gadget(g.id);
    ASSERT_TRUE(gadget) << g.id;
    EXPECT_EQ(gadget->text, g.caption);
    EXPECT_EQ(gadget->rect.x, g.x);
    EXPECT_EQ(gadget->rect.y, g.y);
    EXPECT_EQ(gadget->rect.w, g.w);
    EXPECT_EQ(gadget->rect.h, g.h);
    EXPECT_EQ(gadget->flags, g.flags) << g.id;
  }
  auto frame = ui_->Gadget(ui_->GadgetsOf(ids::kMainWindow).front());
  EXPECT_EQ(frame->kind, ui::HeadlessGadget::Frame);
  EXPECT_EQ(frame->rect.x, 280);
  EXPECT_EQ(frame->rect.h, 398);
  EXPECT_EQ(PressedViewButtons(), std::vector<int>{2006});
  EXPECT_EQ(ui_->StatusFields(ids::kStatusBar), (std::vector<int>{180, 180}));
  // The skin load after building the window shows the skin's identity.
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Halvek Skin 1.3");
  EXPECT_NE(presenter, nullptr);
  EXPECT_FALSE(ui_->MenuItems(ids::kToolsMenu).empty());
}

TEST_F(ShellTest, ExactlyTheCurrentViewsButtonIsPressed) {
  int switched = 0, lastView = 0;
  for (int button : {2008, 2008, 2011, 2006}) {
    EXPECT_TRUE(Click(button));
    EXPECT_EQ(state::App().CurrentView, button - 2005);
    EXPECT_EQ(PressedViewButtons(), std::vector<int>{button});
  }
  // With a module active, every click tells it, the pressed one included.
  modules::TheModuleHooks().switchIntoView = [&](int view) { ++switched, lastView = view; };
  state::App().ActiveModule = 1;
  Click(2009);
  Click(2009);
  EXPECT_EQ(switched, 2);
  EXPECT_EQ(lastView, 4);
  app::SelectView(5);  // the screenshot commands' switch does not tell the module
  EXPECT_EQ(switched, 2);
  EXPECT_EQ(PressedViewButtons(), std::vector<int>{2010});
}

TEST_F(ShellTest, ReloadReadsTheSkinAgain) {
  // Built-in skin: loaded again, now in the current colour mode.
  const auto before = skin::TheSkinImages().TopBackground.pixels;
  state::App().ColourMode = 2;
  Click(ids::kReloadButton);
  EXPECT_NE(skin::TheSkinImages().TopBackground.pixels, before);
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");

  // A skin file: read again, and the bitmaps of its folder load even when the
  // file no longer reads.
  state::App().ColourMode = 1;
  test::TempFolder dir;
  skin::WriteBuiltInText(dir.File("skin.xml"), skin::NewSkinTemplate);
  for (auto [name, image] : {std::pair{"bg_top.bmp", skin::BuiltInImage::TemplateTop},
                             {"bg_bottom.bmp", skin::BuiltInImage::TemplateBottom},
                             {"icons_menu.bmp", skin::BuiltInImage::TemplateMenuIcons},
                             {"scrollbar.bmp", skin::BuiltInImage::TemplateScrollbar},
                             {"icons_cheat.bmp", skin::BuiltInImage::TemplateCheatIcons}})
    skin::WriteBuiltInBitmap(dir.File(name), image);
  state::App().SkinXmlPath = dir.File("skin.xml");
  state::App().SkinBitmapCheck = 0;
  Click(ids::kReloadButton);
  EXPECT_EQ(skin::TheSkin().name, "New Skin");
  test::WriteText(dir.File("skin.xml"), "<skin>broken");
  Click(ids::kReloadButton);
  EXPECT_EQ(skin::TheSkin().name, "New Skin");
  EXPECT_TRUE(ui_->Shown().empty());

  // A bitmap the handheld cannot load: "Reload" asks nothing (only "New
  // Skin" and "Load Skin" make the 24-bit offer), and the file stays as it is.
  skin::WriteBuiltInText(dir.File("skin.xml"), skin::NewSkinTemplate);
  const std::vector<std::uint8_t> wide = test::Bmp32(8, 64, 0x00FF00);
  test::WriteBytes(dir.File("scrollbar.bmp"), wide);
  Click(ids::kReloadButton);
  EXPECT_EQ(skin::TheSkin().name, "New Skin");
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_FALSE(skin::IsImage24Bit(dir.File("scrollbar.bmp")));

  // With a module active only the module reloads.
  int reloads = 0;
  modules::TheModuleHooks().reload = [&] { ++reloads; };
  state::App().ActiveModule = 2;
  skin::TheSkin().name = "unchanged";
  Click(ids::kReloadButton);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(skin::TheSkin().name, "unchanged");
}

// The status bar's fields belong to the skin: a note (a save's report, a
// zoom that does not fit) stands in for its name and author only until the
// next command, or for a few seconds.
TEST_F(ShellTest, StatusNotesGiveTheSkinsTextsBack) {
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Halvek Skin 1.3");
  ui::ReportSaved("Screenshot saved:", "/tmp/shot.png");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Screenshot saved:");
  app::HandleEvent({ui::kMoved, 0, ids::kMainWindow});  // not a command: the note stays
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), "/tmp/shot.png");
  Click(ids::kFirstViewButton + 2);
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Halvek Skin 1.3");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), "Halvek");

  // A note made by a command stays for that command and ends with the next.
  ui_->SetAvailableScreenArea({0, 0, 800, 600});
  Menu(ids::kZoomIn);
  Menu(ids::kZoomIn);
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0).rfind("Zoom x", 0), 0u);
  Click(ids::kFirstViewButton);
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Halvek Skin 1.3");

  // Without a command it ends once its time is up.
  ui::ShowStatusNote("a", "b");
  const auto now = std::chrono::steady_clock::now();
  EXPECT_FALSE(ui::StatusNoteEnds(false, now));
  EXPECT_TRUE(ui::StatusNoteEnds(false, now + ui::kStatusNoteTime));
  EXPECT_FALSE(ui::StatusNoteEnds(true, now)) << "ended once";
  // A skin read in the meantime writes its texts: no note is left to end.
  ui::ShowStatusNote("a", "b");
  app::LoadBuiltInSkin();
  EXPECT_FALSE(ui::StatusNoteEnds(true, now));
}

// The main window's keys do what their button or command does: the event
// they deliver runs through the program's own handling.
TEST_F(ShellTest, MainWindowKeys) {
  const auto press = [&](const char* keys) {
    EXPECT_TRUE(ui_->PressKeys(ids::kMainWindow, keys)) << keys;
    return app::HandleEvent(ui_->PollWindowEvent());
  };
  for (int view : {3, 6, 1}) {
    press(("Ctrl+" + std::to_string(view)).c_str());
    EXPECT_EQ(state::App().CurrentView, view);
    EXPECT_EQ(PressedViewButtons(), std::vector<int>{ids::kFirstViewButton + view - 1});
  }
  EXPECT_FALSE(ui_->PressKeys(ids::kMainWindow, "Ctrl+7"));

  // A view button a module left without a caption is disabled: its keys
  // press nothing, and the module hears of no switch.
  std::vector<int> switches;
  modules::TheModuleHooks().switchIntoView = [&](int view) { switches.push_back(view); };
  state::App().ActiveModule = 1;
  ui::SetGadgetText(ids::kFirstViewButton + 3, "");
  ui::DisableGadget(ids::kFirstViewButton + 3, true);
  press("Ctrl+4");
  EXPECT_EQ(state::App().CurrentView, 1);
  press("Ctrl+2");
  EXPECT_EQ(switches, std::vector<int>{2});
  state::App().ActiveModule = 0;

  int reloads = 0;
  modules::TheModuleHooks().reload = [&] { ++reloads; };
  state::App().ActiveModule = 2;
  press("F5");
  EXPECT_EQ(reloads, 1);
  state::App().ActiveModule = 0;

  // Zoom steps stop at x1 and x4.
  const struct {
    const char* keys;
    int zoom;
  } zooms[] = {{"Ctrl+-", 1}, {"Ctrl+=", 2}, {"Ctrl++", 3}, {"Ctrl+=", 4},
               {"Ctrl+=", 4}, {"Ctrl+-", 3}, {"Ctrl+-", 2}, {"Ctrl+-", 1}};
  for (const auto& z : zooms) {
    press(z.keys);
    EXPECT_EQ(app::CurrentZoom(), z.zoom) << z.keys;
    EXPECT_TRUE(ui_->MenuChecked(ids::kMenuZoomFirst + z.zoom - 1)) << z.keys;
  }

  // Ctrl+Q is the close box: the loop ends.
  EXPECT_FALSE(press("Ctrl+Q"));
  // A window opened again starts without the old one's keys.
  ui_->CloseWindow(ids::kMainWindow);
  EXPECT_FALSE(ui_->PressKeys(ids::kMainWindow, "F5"));
}

// On a 1280 x 1024 screen (less a title bar) the main window fits at x2 at
// most: a larger zoom, from the menu, a key or the command line, gives the
// largest that fits and says so; one that fits says nothing.
TEST_F(ShellTest, ZoomNeverOutgrowsTheScreen) {
  ui_->SetAvailableScreenArea({0, 30, 1280, 994});
  const struct {
    int asked, shown;
    bool note;
  } cases[] = {{4, 2, true}, {1, 1, false}, {3, 2, true}, {2, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    ui_->SetStatusText(ids::kStatusBar, 0, "before");
    app::SetZoom(c.asked);
    EXPECT_EQ(app::CurrentZoom(), c.shown);
    EXPECT_EQ(ui_->WindowZoom(ids::kMainWindow), c.shown);
    EXPECT_TRUE(ui_->MenuChecked(ids::kMenuZoomFirst + c.shown - 1));
    EXPECT_FALSE(ui_->MenuChecked(ids::kMenuZoomFirst + c.asked - 1) && c.asked != c.shown);
    if (c.note) {
      EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0),
                "Zoom x" + std::to_string(c.asked) + " does not fit the screen");
      EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), "shown at x2, the largest that fits");
    } else {
      EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "before");
    }
  }
  // The zoom-in key at the largest zoom that fits stays there.
  EXPECT_TRUE(ui_->PressKeys(ids::kMainWindow, "Ctrl+="));
  app::HandleEvent(ui_->PollWindowEvent());
  EXPECT_EQ(app::CurrentZoom(), 2);
  // A screen too small even for x1 still shows x1.
  ui_->SetAvailableScreenArea({0, 0, 300, 300});
  app::SetZoom(2);
  EXPECT_EQ(app::CurrentZoom(), 1);
}

TEST_F(ShellTest, EventOrderAndWindows) {
  EXPECT_EQ(ui_->Repaints(ids::kMainWindow), 0);
  app::HandleEvent({ui::kMoved, 0, ids::kInfoWindow});
  EXPECT_EQ(ui_->Repaints(ids::kMainWindow), 1);

  Click(ids::kToolsButton);
  ASSERT_EQ(ui_->PopupsShown().size(), 1u);
  EXPECT_EQ(ui_->PopupsShown()[0], std::make_pair(ids::kToolsMenu, ids::kMainWindow));

  // Tool windows' handlers see events while their windows exist; a window
  // closed by its close box does not see that close event.
  static std::vector<std::pair<int, int>> seen;
  seen.clear();
  app::TheToolWindowHandlers().iconTool = [](int event, int item, int item2, int window) {
    EXPECT_EQ(item, item2);
    seen.emplace_back(event, window);
  };
  ui_->OpenWindow(ids::kIconToolWindow, {0, 0, 100, 100}, "icons", 0, 0);
  app::HandleEvent({ui::kGadget, 9999, ids::kIconToolWindow});
  CloseBox(ids::kIconToolWindow);
  EXPECT_FALSE(ui_->IsWindow(ids::kIconToolWindow));
  app::HandleEvent({ui::kGadget, 9998, ids::kMainWindow});
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{ui::kGadget, ids::kIconToolWindow}}));

  // The module sees every event, after the shell.
  std::vector<int> moduleSaw;
  modules::TheModuleHooks().eventHandler = [&](int event, int, int, int) {
    moduleSaw.push_back(event);
  };
  state::App().ActiveModule = 1;
  app::HandleEvent({ui::kPointerMoved, 0, ids::kMainWindow});
  EXPECT_FALSE(CloseBox(ids::kMainWindow)) << "the main window's close box ends the loop";
  EXPECT_EQ(moduleSaw, (std::vector<int>{ui::kPointerMoved, ui::kClose}));
}

TEST_F(ShellTest, ClosingTheEditorReloadsTheSkinFile) {
  test::TempFolder dir;
  skin::WriteBuiltInText(dir.File("skin.xml"), skin::NewSkinTemplate);
  state::App().SkinXmlPath = dir.File("skin.xml");
  ui_->OpenWindow(ids::kSkinEditorWindow, {0, 0, 10, 10}, "editor", 0, 0);
  CloseBox(ids::kSkinEditorWindow);
  EXPECT_FALSE(ui_->IsWindow(ids::kSkinEditorWindow));
  // The file was read (its bitmap names are listed) and its folder searched;
  // the template's bitmaps are not there, so the loader says so.
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].title, "Error");
  EXPECT_NE(ui_->Shown()[0].text.find(dir.Folder() + "\r\n\r\nbg_top.bmp"), std::string::npos);
}

TEST(Program, StartsRunsTheLoopAndShutsDown) {
  ui::ScopedHeadlessBackend ui;
  ui->PostEvent({ui::kGadget, 2007, ids::kMainWindow});
  ui->PostEvent({ui::kGadget, ids::kInfoButton, ids::kMainWindow});
  EXPECT_EQ(app::RunProgram(), 0);  // the empty queue closes the main window
  EXPECT_EQ(state::App().CurrentView, 2);
  EXPECT_EQ(state::App().QuitRequest, 0);
  EXPECT_FALSE(ui->IsWindow(ids::kMainWindow));
  EXPECT_TRUE(ui->IsWindow(ids::kInfoWindow)) << "tool windows go away with the process";
  auto* presenter = ui->Presenter(ids::kMainWindow);
  ASSERT_NE(presenter, nullptr);
  state::SetAppStateDefaults();
}

// Nothing is kept between runs: options, zoom and live reload changed in
// one run are back at their defaults in the next, and a settings file an
// earlier version left is neither read nor written.
TEST(Program, EveryStartBeginsWithTheDefaults) {
  test::TempFolder config;
  test::ScopedEnvironment env;
  env.Set("XDG_CONFIG_HOME", config.Folder());
  std::filesystem::create_directories(config.Path() / "tavrel");
  const std::string old =
      "[options]\nsimulate16bit=1\nscreenshotmode=0\nreloadwhenfileschange=0\n[view]\nzoom=3\n";
  test::WriteText(config.File("tavrel/tavrel.conf"), old);
  {
    ui::ScopedHeadlessBackend ui;
    ui->SetAvailableScreenArea({0, 0, 4000, 4000});
    for (int item :
         {ids::kMenuSimulate16Bit, ids::kMenuScreenshotMode, ids::kMenuWatchFiles, ids::kZoomIn})
      ui->PostEvent({ui::kMenu, item, ids::kMainWindow});
    EXPECT_EQ(app::RunProgram(), 0);
    EXPECT_EQ(state::App().ColourMode, 2);
    EXPECT_EQ(app::CurrentZoom(), 2);
    EXPECT_FALSE(app::LiveReloadEnabled());
  }
  // The next run: the defaults, whatever the old file says.
  ui::ScopedHeadlessBackend ui;
  ui->SetAvailableScreenArea({0, 0, 4000, 4000});
  EXPECT_EQ(app::RunProgram(), 0);
  EXPECT_EQ(state::App().ColourMode, 1);
  EXPECT_EQ(state::App().ScreenshotModeOption, 1);
  EXPECT_EQ(app::CurrentZoom(), 1);
  EXPECT_EQ(ui->WindowZoom(ids::kMainWindow), 1);
  EXPECT_TRUE(app::LiveReloadEnabled());
  EXPECT_EQ(test::ReadText(config.File("tavrel/tavrel.conf")), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config.Path() / "tavrel"),
                          std::filesystem::directory_iterator()),
            1);
  // --zoom holds for its run.
  app::ProgramOptions zoomed;
  zoomed.zoom = 3;
  EXPECT_EQ(app::RunProgram(zoomed), 0);
  EXPECT_EQ(app::CurrentZoom(), 3);
  EXPECT_EQ(app::RunProgram(), 0);
  EXPECT_EQ(app::CurrentZoom(), 1);
  app::ResetRunState();
}

}  // namespace
