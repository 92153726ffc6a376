#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/info_dialog.h"
#include "app/program_texts.h"
#include "app/shell_fixture.h"

namespace {

std::string Shape(const std::vector<ui::MenuItem>& items) { return MenuShape(items); }

using ToolsMenu = ShellTest;

TEST_F(ToolsMenu, BuiltInForm) {
  // Submenus nest, so the end of the Options part, "x4#3014;];];", closes Zoom first and then
  // Options. With no modules installed, the last submenu has just the built-in simulation and no
  // separator.
  EXPECT_EQ(
      Shape(ui_->MenuItems(ids::kToolsMenu)),
      "Skin Database#2030;-;New Skin#2026;Load Skin#2027;Save Skin As#2028;-;"
      "[Skinning Tools;XML-Editor#2017;Transparency Mainmenu Icon Tool#2018;"
      "Create Zip-Archive#2019;];"
      "[Screenshots;Current View#2020;All Views (Many Files)#2021;All Views (Composed)#2022;];"
      "[Export Files;Export Skin Helper Graphic#2024;Export Halvek Skin#2025;];-;"
      "[Options;Simulate 16 bit Colors#2023;Switch Into Screenshot Mode#2029;"
      "Reload When Files Change#3001;[Zoom;x1#3011;x2#3012;x3#3013;x4#3014;];];"
      "[Skin Module;Vantiro#100;];");
  EXPECT_TRUE(ui_->MenuChecked(ids::kMenuScreenshotMode));
  EXPECT_FALSE(ui_->MenuChecked(ids::kMenuSimulate16Bit));
  // The workbench's own options show their state: watching on, zoom x1.
  EXPECT_TRUE(ui_->MenuChecked(ids::kMenuWatchFiles));
  EXPECT_TRUE(ui_->MenuChecked(ids::kMenuZoomFirst));
  // The zoom items have consecutive ids, so this is x3 (3011 + 2 = 3013).
  EXPECT_FALSE(ui_->MenuChecked(ids::kMenuZoomFirst + 2));
  // The built-in skin has no folder to edit or pack.
  EXPECT_FALSE(ui_->MenuEnabled(ids::kMenuXmlEditor));
  EXPECT_FALSE(ui_->MenuEnabled(ids::kMenuCreateZip));
  // Unlike the two above, the icon tool stays available for a skin without a folder.
  EXPECT_TRUE(ui_->MenuEnabled(ids::kMenuIconTool));
}

// The standard keys of the desktop, on the items they belong to; each keys
// one item only.
TEST_F(ToolsMenu, ItemsCarryTheirShortcuts) {
  std::map<int, std::string> keys;
  std::set<std::string> seen;
  for (const ui::MenuItem& item : ui_->MenuItems(ids::kToolsMenu)) {
    // Most entries, separators among them, have no shortcut; skipping them keeps the empty string
    // from counting as a duplicate.
    if (item.shortcut.empty()) continue;
    // insert reports false in second when the key is already in the set, which means two items
    // share it.
    EXPECT_TRUE(seen.insert(item.shortcut).second) << item.shortcut;
    keys[item.id] = item.shortcut;
  }
  // Comparing the whole map also catches a shortcut on an item that should have none.
  EXPECT_EQ(keys, (std::map<int, std::string>{{ids::kMenuNewSkin, "Ctrl+N"},
                                              {ids::kMenuLoadSkin, "Ctrl+O"},
                                              {ids::kMenuSaveSkinAs, "Ctrl+Shift+S"},
                                              {ids::kMenuXmlEditor, "Ctrl+E"},
                                              {ids::kMenuScreenshotCurrent, "Ctrl+P"}}));
  // A module's own New/Load Skin keep the keys.
  auto& hooks = modules::TheModuleHooks();
  hooks.offersNewSkin = hooks.offersLoadSkin = true;
  // A non-zero argument builds the module form of the menu, 0 the built-in form. The module form
  // starts with what the module offers, so New Skin and Load Skin are items 0 and 1.
  app::RebuildToolsMenu(1);
  const auto items = ui_->MenuItems(ids::kToolsMenu);
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0].shortcut, "Ctrl+N");
  EXPECT_EQ(items[1].shortcut, "Ctrl+O");
  hooks.offersNewSkin = hooks.offersLoadSkin = false;
  app::RebuildToolsMenu(0);
}

TEST_F(ToolsMenu, ModuleFormAndTheSkinModuleSubmenu) {
  auto& hooks = modules::TheModuleHooks();
  // Number, name, version and file. The menu id is 100 plus the number, so Alpha becomes 101 and
  // Beta 102.
  hooks.modules = {{1, "Alpha", "1.0", "pi_alpha.so"}, {2, "Beta", "2.1", "pi_beta.so"}};
  hooks.offersLoadSkin = true;
  // The first value of an entry is its kind, as the expected text below shows: 1 opens a submenu,
  // 2 closes it, 3 is an item with its id, 4 is a separator. An unknown kind such as 9 is left out
  // without disturbing its neighbours.
  hooks.buildToolsMenu = [](std::vector<modules::MenuEntry>& list) {
    list.push_back({1, 0, "Mine"});
    list.push_back({3, 1001, "Do it"});
    list.push_back({4, 0, ""});
    list.push_back({9, 1002, "skipped"});
    list.push_back({2, 0, ""});
    list.push_back({3, 1003, "Top level"});
  };
  app::RebuildToolsMenu(1);
  EXPECT_EQ(Shape(ui_->MenuItems(ids::kToolsMenu)),
            "Load Skin#2027;-;[Mine;Do it#1001;-;];Top level#1003;"
            "[Skin Module;Vantiro#100;-;Alpha 1.0#101;Beta 2.1#102;];");
  // With nothing offered and no entries from the module, the separator after Load Skin goes too,
  // and only the module submenu remains.
  hooks.offersLoadSkin = false;
  hooks.buildToolsMenu = nullptr;
  app::RebuildToolsMenu(1);
  EXPECT_EQ(Shape(ui_->MenuItems(ids::kToolsMenu)),
            "[Skin Module;Vantiro#100;-;Alpha 1.0#101;Beta 2.1#102;];");
}

TEST_F(ToolsMenu, OptionToggles) {
  Menu(ids::kMenuSimulate16Bit);
  // The mode switches between 1, the default, and 2, which simulates 16 bit.
  EXPECT_EQ(state::App().ColourMode, 2);
  EXPECT_TRUE(ui_->MenuChecked(ids::kMenuSimulate16Bit));
  // The reload drew the built-in skin in the new mode.
  const auto& top = *skin::TheSkinImages().TopBackground.pixels;
  // Reducing an already reduced value changes nothing, so each sampled value must equal its own
  // reduction. Only the lowest 8 bits, one channel, are compared, and every 101st pixel is enough
  // to notice a skin drawn in the old mode.
  for (std::size_t i = 0; i < top.data.size(); i += 101)
    ASSERT_EQ(skin::Reduce16(top.data[i] & 255u), top.data[i] & 255u);
  Menu(ids::kMenuScreenshotMode);
  EXPECT_EQ(state::App().ScreenshotModeOption, 0);
  EXPECT_FALSE(ui_->MenuChecked(ids::kMenuScreenshotMode));

  // A rebuild shows the default marks; the next click acts on the stored value.
  app::RebuildToolsMenu(0);
  EXPECT_FALSE(ui_->MenuChecked(ids::kMenuSimulate16Bit));
  EXPECT_TRUE(ui_->MenuChecked(ids::kMenuScreenshotMode));
  // The mark is off after the rebuild although the stored mode is still 2. The click therefore
  // goes from 2 to 1 and the mark stays off; a toggle based on the mark would have switched it on.
  Menu(ids::kMenuSimulate16Bit);
  EXPECT_EQ(state::App().ColourMode, 1);
  EXPECT_FALSE(ui_->MenuChecked(ids::kMenuSimulate16Bit));
  // The reverse case: the mark is on but the stored option is 0, so the click stores 1 and the
  // mark stays on.
  Menu(ids::kMenuScreenshotMode);
  EXPECT_EQ(state::App().ScreenshotModeOption, 1);
  EXPECT_TRUE(ui_->MenuChecked(ids::kMenuScreenshotMode));
}

// Shows who gets a menu item: the shell's own command, the active module, or nobody. Every
// callback adds its name to one list, so a wrong receiver, a wrong order and an unexpected call
// all show up in a single comparison.
TEST_F(ToolsMenu, DispatchOrder) {
  std::vector<std::string> ran;
  auto& c = app::TheToolCommands();
  c.newSkin = [&] { ran.push_back("new"); };
  c.loadSkin = [&] { ran.push_back("load"); };
  c.screenshotCurrentView = [&] { ran.push_back("shot"); };
  c.saveSkinAs = [&] { ran.push_back("save"); };
  auto& hooks = modules::TheModuleHooks();
  // The numbers leave a gap at 2, so that the test can tell a module's number from its place in
  // the list.
  hooks.modules = {{1, "Alpha", "1", "pi_alpha.so"}, {3, "Gamma", "3", "pi_gamma.so"}};
  hooks.newSkin = [&] { ran.push_back("module new"); };
  hooks.loadSkin = [&] { ran.push_back("module load"); };
  hooks.menuHandler = [&](int item) { ran.push_back("module item " + std::to_string(item)); };
  hooks.activate = [&](int n) {
    ran.push_back("activate " + std::to_string(n));
    state::App().ActiveModule = n;
  };

  for (int item : {2026, 2027, 2028, 1000}) Menu(item);  // no module: 1000 goes nowhere
  // 103 - 100 = 3 selects Gamma by its number, although it is second in the list.
  Menu(103);
  // With a module active, New and Load go to its hooks, while 2020 still runs the shell's
  // screenshot command. Ids 1000 to 1500, both ends included, go to menuHandler; 1501 and 999 lie
  // just outside, and 102 matches no module, so these three add nothing.
  for (int item : {2026, 2027, 2020, 1000, 1500, 1501, 999, 102}) Menu(item);
  EXPECT_EQ(ran, (std::vector<std::string>{"new", "load", "save", "activate 3", "module new",
                                           "module load", "shot", "module item 1000",
                                           "module item 1500"}));
}

TEST_F(ToolsMenu, VantiroReturnsToTheBuiltInSimulation) {
  int unloads = 0;
  modules::TheModuleHooks().unload = [&] { ++unloads; };
  ui::SetGadgetText(2007, "Module caption");
  ui::DisableGadget(2008, true);
  // No module: the start-up skin is loaded anyway (here the built-in one,
  // as no skin.xml lies beside the test program).
  skin::TheSkin().name = "changed";
  Menu(ids::kMenuBuiltInSimulation);
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
  EXPECT_EQ(unloads, 0);
  state::App().ActiveModule = 1;
  state::App().CurrentView = 4;
  Menu(ids::kMenuBuiltInSimulation);
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(state::App().ActiveModule, 0);
  EXPECT_EQ(state::App().CurrentView, 4);
  EXPECT_EQ(ui_->GadgetText(2007), "Rom View");
  EXPECT_FALSE(ui_->Gadget(2008)->disabled);
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
}

using InfoDialog = ShellTest;

TEST_F(InfoDialog, TextsOfTheMoment) {
  Click(ids::kInfoButton);
  auto window = ui_->Window(ids::kInfoWindow);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title, "Tavrel 1.7 - Info");
  EXPECT_EQ(window->client.w, 350);
  EXPECT_EQ(window->client.h, 260);
  EXPECT_EQ(window->parent, ids::kMainWindow);
  // Name and version on one line, then the author after "from"; the second text has the same form.
  EXPECT_EQ(ui_->GadgetText(ids::kInfoSkinText), "Halvek Skin 1.3\r\nfrom Halvek");
  EXPECT_EQ(ui_->GadgetText(ids::kInfoSimulationText), "Vantiro 1.7\r\nfrom Halvek\r\n(embedded)");
  EXPECT_EQ(ui_->GadgetText(ids::kInfoExpatButton), "Expat XML Parser");
  EXPECT_EQ(ui_->GadgetText(ids::kInfoOkButton), "OK");

  // Not updated while open; rebuilt with the texts of the moment when opened again.
  skin::TheSkin().author = "";
  // Only name and author change; the version 1.3 stays and appears again in the text below.
  skin::TheSkin().name = "Other";
  EXPECT_EQ(ui_->GadgetText(ids::kInfoSkinText), "Halvek Skin 1.3\r\nfrom Halvek");
  auto& hooks = modules::TheModuleHooks();
  hooks.activeName = "Mod", hooks.activeVersion = "2", hooks.activeAuthor = "Ann";
  // A non-zero ActiveModule makes the dialog take the simulation text from the active* fields of
  // the hooks.
  state::App().ActiveModule = 1;
  Click(ids::kInfoButton);
  // With an empty author the whole "from" line is dropped, along with its line break.
  EXPECT_EQ(ui_->GadgetText(ids::kInfoSkinText), "Other 1.3");
  // "(embedded)" belongs to the built-in simulation and does not appear for a module.
  EXPECT_EQ(ui_->GadgetText(ids::kInfoSimulationText), "Mod 2\r\nfrom Ann");
}

TEST_F(InfoDialog, ButtonsAndLicenceWindow) {
  Click(ids::kInfoButton);
  // Qt's web page with the desktop's handler; Qt's own about box over the
  // Info dialog only when no handler can open it.
  Click(ids::kInfoToolkitButton, ids::kInfoWindow);
  EXPECT_EQ(ui_->UrlsOpened(), std::vector<std::string>{app::kToolkitPage});
  EXPECT_TRUE(ui_->ToolkitAboutsShown().empty());
  ui_->SetUrlHandlerAvailable(false);
  Click(ids::kInfoToolkitButton, ids::kInfoWindow);
  EXPECT_EQ(ui_->ToolkitAboutsShown(), std::vector<int>{ids::kInfoWindow});
  EXPECT_EQ(ui_->UrlsOpened().size(), 1u);
  Click(ids::kInfoExpatButton, ids::kInfoWindow);
  EXPECT_EQ(ui_->Window(ids::kLicenceWindow)->title, "Expat License");
  Click(ids::kInfoZlibButton, ids::kInfoWindow);
  EXPECT_EQ(ui_->Window(ids::kLicenceWindow)->title, "ZLib License");
  const auto text = ui_->Gadget(ui_->GadgetsOf(ids::kLicenceWindow).at(0));
  EXPECT_EQ(text->text, app::ZlibAndLibzipLicenceText());
  EXPECT_EQ(text->rect.w, 580);
  Click(ids::kInfoOkButton, ids::kInfoWindow);
  EXPECT_FALSE(ui_->IsWindow(ids::kInfoWindow));
  EXPECT_TRUE(ui_->IsWindow(ids::kLicenceWindow)) << "independent of the Info dialog";
  CloseBox(ids::kLicenceWindow);
  EXPECT_FALSE(ui_->IsWindow(ids::kLicenceWindow));
}

// Needs no window: the functions return plain strings. The checks look at the joints between
// paragraphs, where "\r\n\r\n" must separate them and no line break may remain within a sentence.
TEST(Licences, ArrangedAsPublished) {
  const std::string expat = app::ExpatLicenceText();
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means that
  // the text starts with this string.
  EXPECT_EQ(
      expat.rfind(
          "Copyright (C) 1998-2000 Thai Open Source Software Center Ltd and Clark Cooper\r\n"
          "Copyright (C) 2001-2017 Expat maintainers\r\n\r\nPermission is hereby granted, free "
          "of charge, to any person obtaining a copy of this software",
          0),
      0u)
      << expat;
  EXPECT_NE(expat.find("conditions:\r\n\r\nThe above copyright notice"), std::string::npos);
  EXPECT_NE(expat.find("portions of the Software.\r\n\r\nTHE SOFTWARE IS PROVIDED"),
            std::string::npos);
  EXPECT_TRUE(expat.ends_with("DEALINGS IN THE SOFTWARE."));

  const std::string zlib = app::ZlibLicenceText();
  EXPECT_EQ(
      zlib.rfind("Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler\r\n\r\nThis software "
                 "is provided 'as-is'",
                 0),
      0u)
      << zlib;
  // Each numbered condition has to start a paragraph of its own.
  EXPECT_NE(zlib.find("restrictions:\r\n\r\n1. The origin"), std::string::npos);
  EXPECT_NE(zlib.find("required.\r\n\r\n2. Altered"), std::string::npos);
  EXPECT_NE(zlib.find("distribution.\r\n\r\nJean-loup"), std::string::npos);
  EXPECT_TRUE(
      zlib.ends_with("Jean-loup Gailly jloup@gzip.org\r\nMark Adler madler@alumni.caltech.edu"))
      << zlib;

  // libzip, from its Debian copyright file, without the packaging's notice.
  const std::string libzip = app::LibzipLicenceText();
  // The samples include a numbered list whose points follow each other after a single line break,
  // unlike the zlib text with its blank lines.
  for (const char* part :
       {"libzip\r\n\r\nUpstream Authors:\r\n\r\nDieter Baron <dillo@giga.or.at>\r\nThomas Klausner",
        "Copyright (C) 1999-2017 Dieter Baron and Thomas Klausner",
        "provided that the following conditions are met:\r\n1. Redistributions of source code must "
        "retain the above copyright notice, this list of conditions and the following "
        "disclaimer.\r\n2.",
        "materials provided with the distribution.\r\n3. The names",
        "\r\n\r\nTHIS SOFTWARE IS PROVIDED BY THE AUTHORS"}) {
    EXPECT_NE(libzip.find(part), std::string::npos) << part << "\n---\n" << libzip;
  }
  EXPECT_EQ(libzip.find("Debian packaging"), std::string::npos);
  EXPECT_EQ(libzip.find("debianized"), std::string::npos);
  const std::string both = app::ZlibAndLibzipLicenceText();
  // The two texts are searched for whole, which also ties the order in the licence window: zlib
  // above libzip.
  EXPECT_LT(both.find(zlib), both.find(libzip));
}

}  // namespace
