#include <gtest/gtest.h>

#include <filesystem>

#include "app/info_dialog.h"
#include "app/skin_file_commands.h"
#include "modules/module_fixture.h"
#include "platform/ui.h"
#include "skin/skin.h"
#include "support/skin_fixture.h"

namespace {

using moduletest::Example;
using moduletest::TestModule;

class Modules : public ModuleShellTest {
 protected:
  std::string ToolsMenuShape() { return MenuShape(ui_->MenuItems(ids::kToolsMenu)); }
  std::vector<std::string> Captions() {
    std::vector<std::string> c;
    for (int id = ids::kFirstViewButton; id <= ids::kLastViewButton; ++id)
      c.push_back(ui_->GadgetText(id) + (ui_->Gadget(id)->disabled ? "(off)" : ""));
    return c;
  }
  const std::vector<std::string> kBuiltInCaptions = {"Main Menu",  "Rom View", "File View",
                                                     "Cheat View", "Settings", "Act. Cheats"};
};

TEST_F(Modules, TheSkinModuleSubmenu) {
  Discover({});
  EXPECT_TRUE(ToolsMenuShape().ends_with(";];[Skin Module;Vantiro#100;];")) << ToolsMenuShape();
  modules::ResetSkinModules();
  Discover({{Example("pi_pointer.so"), "pi_a_pointer.so"},
            {Example("pia_captions.so"), "pia_captions.so"},
            {TestModule("pi_test_nameless.so"), "pi_mine.so"},
            {TestModule("pi_test_readme.so"), "pi_readme.so"},
            {Example("pi_wrong_version.so"), "pi_wrong.so"}});
  // A library without a name and one that cannot be loaded show their file
  // names, not blank rows; the SDK README's module shows the name it gives.
  EXPECT_TRUE(ToolsMenuShape().ends_with(
      ";];[Skin Module;Vantiro#100;-;Pointer Demo 1.0#101;"
      "pi_mine.so#102;My Module#103;pi_wrong.so#104;Captions Demo 2.1#105;];"))
      << ToolsMenuShape();
  // The check mark is on the active simulation: Vantiro, then the module
  // chosen, then Vantiro again.
  auto Checked = [&] {
    std::vector<int> items;
    for (int item = 100; item <= 105; ++item)
      if (ui_->MenuChecked(item)) items.push_back(item);
    return items;
  };
  EXPECT_EQ(Checked(), std::vector<int>{100});
  Menu(102);
  EXPECT_EQ(state::App().ActiveModule.load(), 2);
  EXPECT_EQ(Title(), "Tavrel - ");
  EXPECT_EQ(Checked(), std::vector<int>{102});
  Menu(103);
  EXPECT_EQ(Title(), "Tavrel - My Module");
  EXPECT_EQ(Checked(), std::vector<int>{103});
  Menu(101);
  EXPECT_EQ(Checked(), std::vector<int>{101});
  Menu(104);  // refused: back to the built-in simulation
  EXPECT_EQ(Checked(), std::vector<int>{100});
  Menu(101);
  Menu(100);
  EXPECT_EQ(Checked(), std::vector<int>{100});
}

TEST_F(Modules, ActivationTakesOverTheShell) {
  Discover({{Example("pi_pointer.so"), "pi_pointer.so"},
            {Example("pia_captions.so"), "pia_captions.so"}});
  state::App().CurrentView = 3;
  Menu(101);
  EXPECT_EQ(state::App().ActiveModule.load(), 1);
  EXPECT_EQ(state::App().CurrentView.load(), 1);
  EXPECT_EQ(PressedViewButtons(), std::vector<int>{2006});
  EXPECT_EQ(ToolsMenuShape(),
            "Load Skin#2027;-;[Pointer Colours;Orange#1000;Green#1001;Blue#1002;];-;"
            "Open Pointer Window#1003;Show Pointer Position#1500;"
            "[Skin Module;Vantiro#100;-;Pointer Demo 1.0#101;Captions Demo 2.1#102;];");
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{"Pointer", "Grid", "Files", "Cheats", "Options", "Active"}));
  EXPECT_EQ(Title(), "Tavrel - Pointer Demo");
  EXPECT_EQ(app::ActiveSimulationText(), "Pointer Demo 1.0\r\nfrom Tavrel SDK");
  EXPECT_EQ(modules::FromModuleText(modules::TheHostApi().hostVersion), "1.7");

  // The module's items reach it; "Load Skin" goes to the module.
  Pointer()->SetPointer({40, 50, false, false});
  Menu(1500);
  EXPECT_EQ(Status(1), "40,50 v1");
  Menu(ids::kMenuLoadSkin);
  EXPECT_EQ(Status(1), "has no skins to load");
  EXPECT_TRUE(ui_->Requesters().empty());

  // The module's own window: opened with a container, closed by the module
  // when its close box is clicked, and by the module when it is unloaded.
  Menu(1003);
  ASSERT_TRUE(ui_->Window(5100));
  EXPECT_EQ(ui_->Window(5100)->title, "Pointer Window");
  EXPECT_EQ(ui_->Window(5100)->parent, ids::kMainWindow);
  EXPECT_NE(ui_->Window(5100)->container, 0u);
  CloseBox(5100);
  EXPECT_FALSE(ui_->Window(5100));
  Menu(1003);
  ASSERT_TRUE(ui_->Window(5100));

  // Another module: captions 4 to 6 left empty disable their buttons.
  Menu(102);
  EXPECT_FALSE(ui_->Window(5100));
  EXPECT_EQ(state::App().ActiveModule.load(), 2);
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{"Blue", "Green", "Red", "(off)", "(off)", "(off)"}));
  EXPECT_EQ(ToolsMenuShape(),
            "New Skin#2026;Load Skin#2027;-;About Captions Demo#1200;"
            "[Skin Module;Vantiro#100;-;Pointer Demo 1.0#101;Captions Demo 2.1#102;];");
  EXPECT_EQ(Title(), "Tavrel - Captions Demo");
  Menu(1200);
  EXPECT_EQ(Status(1), "draws one colour per view");

  // Back: the built-in captions, all enabled; the start-up skin that is
  // loaded again shows its identity in the status bar.
  Menu(100);
  EXPECT_EQ(state::App().ActiveModule.load(), 0);
  EXPECT_EQ(Captions(), kBuiltInCaptions);
  EXPECT_EQ(Title(), "Vantiro Tavrel");
  EXPECT_EQ(Status(0), "Halvek Skin 1.3");
  EXPECT_EQ(Status(1), "Halvek");
  EXPECT_EQ(ToolsMenuShape().substr(0, 20), "Skin Database#2030;-");
  EXPECT_EQ(app::ActiveSimulationText(), "Vantiro 1.7\r\nfrom Halvek\r\n(embedded)");
  EXPECT_EQ(modules::ActiveModuleScreens(), nullptr);
}

TEST_F(Modules, EntryPointsInTheirOrder) {
  Discover({{TestModule("pi_test_recorder.so"), "pi_a_recorder.so"},
            {Example("pi_minimal.so"), "pi_b_minimal.so"}});
  state::App().CurrentView = 4;
  Menu(101);
  // InitSkinModule after the view was reset to 1, the menu after it, both
  // before ActiveModule was set; then the module sees the event that
  // activated it.
  EXPECT_EQ(Status(1), "Init(a=0,v=1);Menu(a=0,v=1);Event 13101 101 101 2000;");
  EXPECT_EQ(Title(), "Tavrel - Recorder");
  EXPECT_EQ(app::ActiveSimulationText(), "Recorder 1.7\r\nfrom ");

  const std::string start = Status(1);
  auto Since = [&](const std::string& before) { return Status(1).substr(before.size()); };
  Menu(1000);
  EXPECT_EQ(Since(start), "Handler 1000;Event 13101 1000 1000 2000;");
  std::string mark = Status(1);
  for (int item : {999, 1501, 2031, 0}) Menu(item);  // never reach MenuHandler
  EXPECT_EQ(Since(mark),
            "Event 13101 999 999 2000;Event 13101 1501 1501 2000;Event 13101 2031 2031 2000;"
            "Event 13101 0 0 2000;");
  mark = Status(1);
  Menu(1500);
  Click(2008);
  Click(ids::kReloadButton);
  Menu(ids::kMenuNewSkin);  // not offered, yet the module's when chosen
  CloseBox(7777);
  EXPECT_EQ(
      Since(mark),
      "Handler 1500;Event 13101 1500 1500 2000;Switch(a=1,v=3);Event 13100 2008 2008 2000;"
      "Reload;Event 13100 2013 2013 2000;NewSkin;Event 13101 2026 2026 2000;Event 16 0 0 7777;");
  EXPECT_EQ(state::App().SkinXmlPath, "");  // Reload did not re-read a skin

  // Switching back: ActiveModule is 0 before UnloadModule, and the event
  // that switched back no longer reaches the module. (The recorder leaves its
  // trace in the title of a window of its own, which outlives it.)
  auto Unloaded = [&] {
    const std::string title = ui_->Window(6000) ? ui_->Window(6000)->title : "";
    return title.substr(title.rfind(';', title.size() - 2) + 1);
  };
  Menu(100);
  EXPECT_EQ(Unloaded(), "Unload(a=0,v=3);");
  EXPECT_EQ(Status(1), "Halvek");  // the start-up skin is shown again

  // Activating another module unloads the active one first, which still sees
  // its own number.
  Menu(101);
  ui_->CloseWindow(6000);
  Menu(102);
  EXPECT_EQ(Unloaded(), "Unload(a=1,v=1);");
  EXPECT_EQ(state::App().ActiveModule.load(), 2);

  // Choosing the active module again unloads and re-initialises it.
  Menu(101);
  ui_->CloseWindow(6000);
  Menu(101);
  EXPECT_EQ(Unloaded(), "Unload(a=1,v=1);");
  EXPECT_EQ(Status(1), "Init(a=1,v=1);Menu(a=1,v=1);Event 13101 101 101 2000;");

  // At exit: UnloadModule, the library stays mapped.
  ui_->CloseWindow(6000);
  modules::UnloadModuleAtExit();
  EXPECT_EQ(Unloaded(), "Unload(a=1,v=1);");
}

TEST_F(Modules, SwitchingBackLoadsTheStartUpSkin) {
  Discover({{Example("pi_pointer.so"), "pi_pointer.so"}});
  test::TempFolder mine;
  test::WriteSampleSkin(mine.Folder(), test::SampleSkinValues("Mine"), 0x123456);
  app::LoadChosenSkin(mine.File("skin.xml"));
  ASSERT_EQ(skin::TheSkin().name, "Mine");

  // With no module active "Vantiro" loads the start-up skin as well (the
  // built-in one: no skin.xml lies beside the test program).
  Menu(100);
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
  EXPECT_EQ(Status(0), "Halvek Skin 1.3");

  // After a module: the start-up skin, and its identity in the status bar
  // over what the module wrote there.
  app::LoadChosenSkin(mine.File("skin.xml"));
  Menu(101);
  Pointer()->SetPointer({40, 50, false, false});
  Menu(1500);
  ASSERT_EQ(Status(1), "40,50 v1");
  Menu(100);
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
  EXPECT_EQ(Status(0), "Halvek Skin 1.3");
  EXPECT_EQ(Status(1), "Halvek");
  EXPECT_FALSE(ui_->MenuEnabled(ids::kMenuXmlEditor));
}

TEST_F(Modules, AutoActivationTakesTheFirstPia) {
  Discover({{Example("pi_pointer.so"), "pi_a.so"},
            {Example("pia_captions.so"), "pia_b.so"},
            {TestModule("pi_test_recorder.so"), "pia_c.so"}});
  modules::AutoActivateModule();
  EXPECT_EQ(state::App().ActiveModule.load(), 2);
  EXPECT_EQ(Title(), "Tavrel - Captions Demo");
  EXPECT_EQ(Status(1).find("Init"), std::string::npos);  // the second pia_ was not touched
}

TEST_F(Modules, OnlyPiLibrariesAreOnlyListed) {
  Discover({{Example("pi_pointer.so"), "pi_a.so"}, {Example("pia_captions.so"), "PIA_b.so"}});
  modules::AutoActivateModule();
  EXPECT_EQ(state::App().ActiveModule.load(), 0);
  EXPECT_EQ(modules::TheModuleHooks().modules.size(), 1u);
}

TEST_F(Modules, ALibraryThatCannotBeLoaded) {
  Discover({{Example("pi_pointer.so"), "pi_a.so"},
            {Example("pi_wrong_version.so"), "pi_b.so"},
            {Example("pi_top_only.so"), "pi_c.so"}});
  Menu(101);
  ASSERT_EQ(state::App().ActiveModule.load(), 1);
  for (int item : {102, 103}) {
    if (item == 103) std::filesystem::remove(folder.File("pi_c.so"));  // gone since discovery
    ui_->ClearShown();
    Menu(item);
    const auto shown = ui_->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error");
    // The message, then the library and why on a line of its own.
    if (item == 102)
      EXPECT_EQ(shown[0].text,
                "The Skin Module could not be loaded!\r\n"
                "pi_b.so: built for module interface 2; this Tavrel offers 1.1");
    else
      EXPECT_TRUE(shown[0].text.starts_with(
          "The Skin Module could not be loaded!\r\npi_c.so: cannot be read: No such file"))
          << shown[0].text;
    EXPECT_EQ(shown[0].icon, ui::Icon::Error);
    EXPECT_EQ(state::App().ActiveModule.load(), 0);
    EXPECT_EQ(Title(), "Vantiro Tavrel");
    EXPECT_EQ(Captions(), kBuiltInCaptions);
    EXPECT_EQ(modules::ActiveModuleScreens(), nullptr);
    // It stays in the menu.
    EXPECT_NE(ToolsMenuShape().find("#" + std::to_string(item) + ";"), std::string::npos);
  }
  EXPECT_NE(Status(1), "Wrong Version");
}

TEST_F(Modules, MinorVersionsOfTheInterface) {
  Discover({{TestModule("pi_test_old_minor.so"), "pi_a_old.so"},
            {TestModule("pi_test_newer_minor.so"), "pi_b_newer.so"},
            {Example("pi_minimal.so"), "pi_c_minimal.so"}});
  EXPECT_TRUE(ToolsMenuShape().ends_with(
      "[Skin Module;Vantiro#100;-;Needs Minor#101;pi_b_newer.so#102;Minimal#103;];"))
      << ToolsMenuShape();
  // A module for an older minor loads, and reads the host's minor.
  Menu(101);
  EXPECT_EQ(state::App().ActiveModule.load(), 1);
  EXPECT_EQ(Status(1), "host minor 1");
  // One that needs a newer host is refused, saying so.
  ui_->ClearShown();
  Menu(102);
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].text,
            "The Skin Module could not be loaded!\r\n"
            "pi_b_newer.so: needs module interface 1.2; this Tavrel offers 1.1");
  EXPECT_EQ(state::App().ActiveModule.load(), 0);
  // A module that exports no minor at all (built before minors existed)
  // needs minor 0 and loads.
  Menu(103);
  EXPECT_EQ(state::App().ActiveModule.load(), 3);
}

TEST_F(Modules, PointerEventsOverTheMainWindowReachTheModule) {
  Discover({{TestModule("pi_test_recorder.so"), "pi_recorder.so"}});
  EXPECT_FALSE(ui_->Window(ids::kMainWindow)->pointerWatched);
  Menu(101);
  // The main window reports pointer moves and buttons while a module runs.
  EXPECT_TRUE(ui_->Window(ids::kMainWindow)->pointerWatched);
  const std::string start = Status(1);
  for (int button :
       {ui::kPrimaryButton, -ui::kPrimaryButton, ui::kSecondaryButton, -ui::kSecondaryButton})
    app::HandleEvent({ui::kPointerButton, button, ids::kMainWindow});
  app::HandleEvent({ui::kPointerMoved, 0, ids::kMainWindow});
  EXPECT_EQ(Status(1).substr(start.size()),
            "Event 513 0 0 2000;Event 514 0 0 2000;Event 516 0 0 2000;Event 517 0 0 2000;"
            "Event 512 0 0 2000;");
}

TEST_F(Modules, MissingEntryPointsAreNeverCalled) {
  Discover({{Example("pi_minimal.so"), "pi_minimal.so"}});
  Menu(101);
  EXPECT_EQ(state::App().ActiveModule.load(), 1);
  EXPECT_EQ(Title(), "Tavrel - Minimal");
  // No InitSkinModule: no captions, so every view button is disabled.
  EXPECT_EQ(Captions(), (std::vector<std::string>(6, "(off)")));
  EXPECT_EQ(ToolsMenuShape(), "[Skin Module;Vantiro#100;-;Minimal#101;];");
  for (int gadget : {2006, 2011, ids::kReloadButton}) Click(gadget);
  for (int item : {1000, 1500, ids::kMenuNewSkin, ids::kMenuLoadSkin}) Menu(item);
  CloseBox(5000);
  EXPECT_EQ(state::App().ActiveModule.load(), 1);
  ASSERT_NE(modules::ActiveModuleScreens(), nullptr);
  Menu(100);
  EXPECT_EQ(Captions(), kBuiltInCaptions);
}

TEST_F(Modules, OddTextsAndMenusCannotCorruptTheShell) {
  Discover({{TestModule("pi_test_odd.so"), "pi_odd.so"}});
  Menu(101);
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{"(off)", std::string(modules::kMaxModuleText, 'C'), "\r\n",
                                      " ", "\xEF\xBF\xBD", "Six"}));
  EXPECT_EQ(Title(), "Tavrel - " + std::string(modules::kMaxModuleText, 'N'));
  const auto items = ui_->MenuItems(ids::kToolsMenu);
  // Only bits above the 32-bit flag: no "New Skin"; -1: "Load Skin".
  ASSERT_GE(items.size(), 6u);
  EXPECT_EQ(MenuShape({items.begin(), items.begin() + 6}),
            "Load Skin#2027;-;Six#999;Six#1501;[" + std::string(modules::kMaxModuleText, 'C') +
                ";#1000;");
  // The host took 4096 entries, of which 4089 repeated items; the open
  // submenu was closed before the "Skin Module" submenu, which is top level.
  int depth = 0, repeated = 0;
  std::size_t skinModule = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == ui::MenuItemKind::OpenSubmenu && items[i].caption == "Skin Module") {
      EXPECT_EQ(depth, 0);
      skinModule = i;
    }
    if (items[i].kind == ui::MenuItemKind::OpenSubmenu) ++depth;
    if (items[i].kind == ui::MenuItemKind::CloseSubmenu) --depth;
    if (items[i].kind == ui::MenuItemKind::Item && items[i].id == 1001) ++repeated;
  }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(repeated, 4096 - 7);
  EXPECT_EQ(skinModule + 5, items.size());
  for (int item : {999, 1000, 1501}) Menu(item);  // the module has no MenuHandler
  EXPECT_EQ(state::App().ActiveModule.load(), 1);
}

}  // namespace
