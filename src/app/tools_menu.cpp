#include "app/tools_menu.h"

#include <string>
#include <vector>

#include "app/live_reload.h"
#include "app/main_window.h"
#include "app/module_hooks.h"
#include "app/program_texts.h"
#include "app/zoom.h"
#include "platform/ui.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "state/render_pause.h"

namespace app {

namespace {

using ui::MenuItem;
using ui::MenuItemKind;

void Item(std::vector<MenuItem>& m, int id, const char* caption) {
  m.push_back({MenuItemKind::Item, id, caption});
}
void Separator(std::vector<MenuItem>& m) { m.push_back({MenuItemKind::Separator, 0, {}}); }
void Open(std::vector<MenuItem>& m, const std::string& caption) {
  m.push_back({MenuItemKind::OpenSubmenu, 0, caption});
}
void Close(std::vector<MenuItem>& m) { m.push_back({MenuItemKind::CloseSubmenu, 0, {}}); }

void SkinModuleSubmenu(std::vector<MenuItem>& m) {
  Open(m, "Skin Module");
  Item(m, ids::kMenuBuiltInSimulation, "Vantiro");
  const auto& modules = TheModuleHooks().modules;
  if (!modules.empty()) Separator(m);
  // A library that reported no name (or could not be loaded) shows its file
  // name rather than a blank row.
  for (const ModuleListEntry& e : modules)
    m.push_back({MenuItemKind::Item, ids::kMenuBuiltInSimulation + e.number,
                 !e.name.empty()     ? e.name + " " + e.version
                 : e.version.empty() ? e.fileName
                                     : e.fileName + " " + e.version});
  Close(m);
}

void Run(const std::function<void()>& command) {
  if (command) command();
}

bool ModuleActive() { return state::App().ActiveModule.load() != 0; }

}  // namespace

ToolCommands& TheToolCommands() {
  static ToolCommands commands;
  return commands;
}

void RebuildToolsMenu(int mode) {
  std::vector<MenuItem> m;
  if (mode == 0) {
    Item(m, ids::kMenuSkinDatabase, "Skin Database");
    Separator(m);
    Item(m, ids::kMenuNewSkin, "New Skin");
    Item(m, ids::kMenuLoadSkin, "Load Skin");
    Item(m, ids::kMenuSaveSkinAs, "Save Skin As");
    Separator(m);
    Open(m, "Skinning Tools");
    Item(m, ids::kMenuXmlEditor, "XML-Editor");
    Item(m, ids::kMenuIconTool, "Transparency Mainmenu Icon Tool");
    Item(m, ids::kMenuCreateZip, "Create Zip-Archive");
    Close(m);
    Open(m, "Screenshots");
    Item(m, ids::kMenuScreenshotCurrent, "Current View");
    Item(m, ids::kMenuScreenshotAll, "All Views (Many Files)");
    Item(m, ids::kMenuScreenshotComposed, "All Views (Composed)");
    Close(m);
    Open(m, "Export Files");
    Item(m, ids::kMenuExportHelperGraphic, "Export Skin Helper Graphic");
    Item(m, ids::kMenuExportBuiltInSkin, "Export Halvek Skin");
    Close(m);
    Separator(m);
    Open(m, "Options");
    Item(m, ids::kMenuSimulate16Bit, "Simulate 16 bit Colors");
    Item(m, ids::kMenuScreenshotMode, "Switch Into Screenshot Mode");
    Item(m, ids::kMenuWatchFiles, "Reload When Files Change");
    Open(m, "Zoom");
    for (int z = 1; z <= 4; ++z)
      m.push_back({MenuItemKind::Item, ids::kMenuZoomFirst + z - 1, "x" + std::to_string(z)});
    Close(m);
    Close(m);
    SkinModuleSubmenu(m);
    ui::BuildMenu(ids::kToolsMenu, m);
    ui::SetMenuChecked(ids::kMenuBuiltInSimulation, true);  // the active simulation
    // The screenshot option shows its check mark on every rebuild, whatever
    // its value; the colour option never does.
    ui::SetMenuChecked(ids::kMenuScreenshotMode, true);
    // The workbench's own options show their real state.
    ui::SetMenuChecked(ids::kMenuWatchFiles, LiveReloadEnabled());
    ui::SetMenuChecked(ids::kMenuZoomFirst + CurrentZoom() - 1, true);
    return;
  }

  const ModuleHooks& hooks = TheModuleHooks();
  if (hooks.offersNewSkin) Item(m, ids::kMenuNewSkin, "New Skin");
  if (hooks.offersLoadSkin) Item(m, ids::kMenuLoadSkin, "Load Skin");
  if (hooks.offersNewSkin || hooks.offersLoadSkin) Separator(m);
  std::vector<modules::MenuEntry> entries;
  if (hooks.buildToolsMenu) hooks.buildToolsMenu(entries);
  // The module's submenus are balanced here: a close with no submenu open is
  // skipped and submenus it leaves open are closed, so its entries can never
  // pull the "Skin Module" submenu into one of its own.
  int open = 0;
  for (const modules::MenuEntry& e : entries) {
    switch (e.kind) {
      case modules::MenuEntry::OpenSubmenu:
        Open(m, e.caption);
        ++open;
        break;
      case modules::MenuEntry::CloseSubmenu:
        if (open > 0) Close(m), --open;
        break;
      case modules::MenuEntry::Command: m.push_back({MenuItemKind::Item, e.item, e.caption}); break;
      case modules::MenuEntry::Separator: Separator(m); break;
      default: break;
    }
  }
  for (; open > 0; --open) Close(m);
  SkinModuleSubmenu(m);
  ui::BuildMenu(ids::kToolsMenu, m);
}

void ReturnToBuiltInSimulation() {
  auto& app = state::App();
  // Already the built-in simulation: nothing to switch back from, and the
  // loaded skin stays as it is.
  if (app.ActiveModule.load() == 0) return;
  state::PauseRendering();
  app.ActiveModule = 0;
  ModuleHooks& hooks = TheModuleHooks();
  if (hooks.unload) hooks.unload();
  RebuildToolsMenu(0);
  // The skin loaded before the module came back (read again, as "Reload"
  // does), not the start-up skin: SkinXmlPath still names it, and "Save Skin
  // As" copies what it names. Reading it writes both status fields.
  ReloadCurrentSkin();
  RestoreViewButtons();
  state::ResumeRendering();
  ui::SetWindowTitle(ids::kMainWindow, kMainWindowTitle);
}

void DispatchMenuCommand(int item) {
  ToolCommands& c = TheToolCommands();
  ModuleHooks& hooks = TheModuleHooks();
  auto& app = state::App();
  switch (item) {
    case ids::kMenuXmlEditor: Run(c.openXmlEditor); return;
    case ids::kMenuIconTool: Run(c.openIconTool); return;
    case ids::kMenuSkinDatabase: Run(c.openSkinDatabase); return;
    case ids::kMenuCreateZip: Run(c.createZipArchive); return;
    case ids::kMenuExportHelperGraphic: Run(c.exportHelperGraphic); return;
    case ids::kMenuExportBuiltInSkin: Run(c.exportBuiltInSkin); return;
    case ids::kMenuScreenshotCurrent: Run(c.screenshotCurrentView); return;
    case ids::kMenuScreenshotAll: Run(c.screenshotAllViews); return;
    case ids::kMenuScreenshotComposed: Run(c.screenshotComposed); return;
    case ids::kMenuSimulate16Bit: {
      const bool on = app.ColourMode.load() != 2;
      app.ColourMode = on ? 2 : 1;
      ui::SetMenuChecked(ids::kMenuSimulate16Bit, on);
      ReloadCurrentSkin();
      return;
    }
    case ids::kMenuScreenshotMode: {
      const bool on = app.ScreenshotModeOption.load() != 1;
      app.ScreenshotModeOption = on ? 1 : 0;
      ui::SetMenuChecked(ids::kMenuScreenshotMode, on);
      return;
    }
    case ids::kMenuWatchFiles: SetLiveReloadEnabled(!LiveReloadEnabled()); return;
    case ids::kMenuNewSkin: Run(ModuleActive() ? hooks.newSkin : c.newSkin); return;
    case ids::kMenuLoadSkin: Run(ModuleActive() ? hooks.loadSkin : c.loadSkin); return;
    case ids::kMenuSaveSkinAs: Run(c.saveSkinAs); return;
    case ids::kMenuBuiltInSimulation: ReturnToBuiltInSimulation(); return;
    default: break;
  }
  if (item >= ids::kMenuZoomFirst && item <= ids::kMenuZoomLast) {
    SetZoom(item - ids::kMenuZoomFirst + 1);
    return;
  }
  for (const ModuleListEntry& e : hooks.modules) {
    if (ids::kMenuBuiltInSimulation + e.number == item) {
      if (hooks.activate) hooks.activate(e.number);
      break;
    }
  }
  if (item >= ids::kFirstModuleMenuItem && item <= ids::kLastModuleMenuItem &&
      app.ActiveModule.load() >= 1 && hooks.menuHandler)
    hooks.menuHandler(item);
}

}  // namespace app
