#include "app/tools_menu.h"

#include <string>
#include <vector>

#include "app/live_reload.h"
#include "app/main_window.h"
#include "app/program_texts.h"
#include "app/screenshots.h"
#include "app/skin_file_commands.h"
#include "app/skin_loading.h"
#include "app/zoom.h"
#include "modules/module_hooks.h"
#include "platform/ui.h"
#include "skin/skin_loading.h"
#include "skindb/browser_window.h"
#include "skindb/zip_archive.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "state/render_pause.h"
#include "tools/icon_tool.h"
#include "tools/xml_editor.h"

namespace app {

namespace {

using ui::MenuItem;
using ui::MenuItemKind;

void Item(std::vector<MenuItem>& m, int id, const char* caption, const char* keys = nullptr) {
  m.push_back({MenuItemKind::Item, id, caption, keys ? keys : ""});
}

// The desktop's standard keys for the commands that have one.
constexpr const char* kNewSkinKeys = "Ctrl+N";
constexpr const char* kLoadSkinKeys = "Ctrl+O";
void Separator(std::vector<MenuItem>& m) { m.push_back({MenuItemKind::Separator, 0, {}}); }
void Open(std::vector<MenuItem>& m, const std::string& caption) {
  m.push_back({MenuItemKind::OpenSubmenu, 0, caption});
}
void Close(std::vector<MenuItem>& m) { m.push_back({MenuItemKind::CloseSubmenu, 0, {}}); }

void SkinModuleSubmenu(std::vector<MenuItem>& m) {
  Open(m, "Skin Module");
  Item(m, ids::kMenuBuiltInSimulation, "Vantiro");
  const auto& found = modules::TheModuleHooks().modules;
  if (!found.empty()) Separator(m);
  // A library that reported no name (or could not be loaded) shows its file
  // name rather than a blank row; the version follows when there is one.
  for (const modules::ModuleListEntry& e : found)
    m.push_back({MenuItemKind::Item, ids::kMenuBuiltInSimulation + e.number,
                 (e.name.empty() ? e.fileName : e.name) +
                     (e.version.empty() ? std::string() : " " + e.version)});
  Close(m);
}

void Run(const std::function<void()>& command) {
  if (command) command();
}

bool ModuleActive() { return state::App().ActiveModule.load() != 0; }

// ---- The options' own commands ------------------------------------------------

void ToggleColourDepth() {
  auto& app = state::App();
  const bool on = app.ColourMode.load() != 2;
  app.ColourMode = on ? 2 : 1;
  ui::SetMenuChecked(ids::kMenuSimulate16Bit, on);
  ReloadCurrentSkin();
}

void ToggleScreenshotMode() {
  auto& app = state::App();
  const bool on = app.ScreenshotModeOption.load() != 1;
  app.ScreenshotModeOption = on ? 1 : 0;
  ui::SetMenuChecked(ids::kMenuScreenshotMode, on);
}

void ToggleWatchFiles() { SetLiveReloadEnabled(!LiveReloadEnabled()); }

// ---- The built-in menu: one row an item ----------------------------------------

enum class Row { Item, Separator, Open, Close };

// An item runs either its function directly (`own`), or the command in a
// slot of ToolCommands, which InstallToolCommands fills with `provider` and
// tests may fill with their own (an active module's `moduleCommand` takes
// it over where one is named). A new command is its number, its function
// and one row here.
struct ToolsRow {
  Row row;
  int id = 0;
  const char* caption = nullptr;
  std::function<void()> ToolCommands::*command = nullptr;
  void (*provider)() = nullptr;
  void (*own)() = nullptr;
  std::function<void()> modules::ModuleHooks::*moduleCommand = nullptr;
  const char* keys = nullptr;  // the item's shortcut, if any
};

constexpr ToolsRow WithKeys(ToolsRow row, const char* keys) {
  row.keys = keys;
  return row;
}

constexpr ToolsRow Separator() { return {Row::Separator}; }
constexpr ToolsRow Open(const char* caption) { return {Row::Open, 0, caption}; }
constexpr ToolsRow Close() { return {Row::Close}; }
constexpr ToolsRow Provided(int id, const char* caption,
                            std::function<void()> ToolCommands::*command, void (*provider)()) {
  return {Row::Item, id, caption, command, provider};
}
// "New Skin" and "Load Skin": an active module may take them over.
constexpr ToolsRow ModuleMayTake(int id, const char* caption,
                                 std::function<void()> ToolCommands::*command, void (*provider)(),
                                 std::function<void()> modules::ModuleHooks::*moduleCommand) {
  return {Row::Item, id, caption, command, provider, nullptr, moduleCommand};
}
constexpr ToolsRow Own(int id, const char* caption, void (*own)()) {
  return {Row::Item, id, caption, nullptr, nullptr, own};
}

const ToolsRow kBuiltInToolsMenu[] = {
    Provided(ids::kMenuSkinDatabase, "Skin Database", &ToolCommands::openSkinDatabase,
             skindb::OpenBrowser),
    Separator(),
    WithKeys(ModuleMayTake(ids::kMenuNewSkin, "New Skin", &ToolCommands::newSkin, CreateNewSkin,
                           &modules::ModuleHooks::newSkin),
             kNewSkinKeys),
    WithKeys(ModuleMayTake(ids::kMenuLoadSkin, "Load Skin", &ToolCommands::loadSkin,
                           LoadSkinFromFile, &modules::ModuleHooks::loadSkin),
             kLoadSkinKeys),
    WithKeys(Provided(ids::kMenuSaveSkinAs, "Save Skin As", &ToolCommands::saveSkinAs, SaveSkinAs),
             "Ctrl+Shift+S"),
    Separator(),
    Open("Skinning Tools"),
    WithKeys(Provided(ids::kMenuXmlEditor, "XML-Editor", &ToolCommands::openXmlEditor,
                      tools::OpenSkinEditor),
             "Ctrl+E"),
    Provided(ids::kMenuIconTool, "Transparency Mainmenu Icon Tool", &ToolCommands::openIconTool,
             tools::OpenMainMenuIconTool),
    Provided(ids::kMenuCreateZip, "Create Zip-Archive", &ToolCommands::createZipArchive,
             skindb::CreateSkinArchive),
    Close(),
    Open("Screenshots"),
    WithKeys(Provided(ids::kMenuScreenshotCurrent, "Current View",
                      &ToolCommands::screenshotCurrentView, ScreenshotCurrentView),
             "Ctrl+P"),
    Provided(ids::kMenuScreenshotAll, "All Views (Many Files)", &ToolCommands::screenshotAllViews,
             [] { ScreenshotAllViews(false); }),
    Provided(ids::kMenuScreenshotComposed, "All Views (Composed)",
             &ToolCommands::screenshotComposed, [] { ScreenshotAllViews(true); }),
    Close(),
    Open("Export Files"),
    Provided(ids::kMenuExportHelperGraphic, "Export Skin Helper Graphic",
             &ToolCommands::exportHelperGraphic, ExportHelperGraphic),
    Provided(ids::kMenuExportBuiltInSkin, "Export Halvek Skin", &ToolCommands::exportBuiltInSkin,
             ExportBuiltInSkin),
    Close(),
    Separator(),
    Open("Options"),
    Own(ids::kMenuSimulate16Bit, "Simulate 16 bit Colors", ToggleColourDepth),
    Own(ids::kMenuScreenshotMode, "Switch Into Screenshot Mode", ToggleScreenshotMode),
    Own(ids::kMenuWatchFiles, "Reload When Files Change", ToggleWatchFiles),
    Open("Zoom"),
    Own(ids::kMenuZoomFirst + 0, "x1", [] { SetZoom(1); }),
    Own(ids::kMenuZoomFirst + 1, "x2", [] { SetZoom(2); }),
    Own(ids::kMenuZoomFirst + 2, "x3", [] { SetZoom(3); }),
    Own(ids::kMenuZoomFirst + 3, "x4", [] { SetZoom(4); }),
    Close(),
    Close(),
};
static_assert(ids::kMenuZoomLast - ids::kMenuZoomFirst == 3, "four zoom rows");

const ToolsRow* FindRow(int id) {
  for (const ToolsRow& r : kBuiltInToolsMenu)
    if (r.row == Row::Item && r.id == id) return &r;
  return nullptr;
}

void BuildBuiltInMenu(std::vector<MenuItem>& m) {
  for (const ToolsRow& r : kBuiltInToolsMenu) {
    switch (r.row) {
      case Row::Item: Item(m, r.id, r.caption, r.keys); break;
      case Row::Separator: Separator(m); break;
      case Row::Open: Open(m, r.caption); break;
      case Row::Close: Close(m); break;
    }
  }
}

// The module's form: its own New/Load Skin offers and entries, balanced.
void BuildModuleMenu(std::vector<MenuItem>& m) {
  const modules::ModuleHooks& hooks = modules::TheModuleHooks();
  if (hooks.offersNewSkin) Item(m, ids::kMenuNewSkin, "New Skin", kNewSkinKeys);
  if (hooks.offersLoadSkin) Item(m, ids::kMenuLoadSkin, "Load Skin", kLoadSkinKeys);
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
}

}  // namespace

ToolCommands& TheToolCommands() {
  static ToolCommands commands;
  return commands;
}

void InstallToolCommands() {
  ToolCommands& commands = TheToolCommands();
  for (const ToolsRow& r : kBuiltInToolsMenu)
    if (r.command) commands.*r.command = r.provider;
}

void RebuildToolsMenu(int mode) {
  std::vector<MenuItem> m;
  if (mode == 0)
    BuildBuiltInMenu(m);
  else
    BuildModuleMenu(m);
  SkinModuleSubmenu(m);
  ui::BuildMenu(ids::kToolsMenu, m);
  if (mode != 0) return;
  ui::SetMenuChecked(ids::kMenuBuiltInSimulation, true);  // the active simulation
  // The screenshot option shows its check mark on every rebuild, whatever
  // its value; the colour option never does.
  ui::SetMenuChecked(ids::kMenuScreenshotMode, true);
  // The workbench's own options show their real state.
  ui::SetMenuChecked(ids::kMenuWatchFiles, LiveReloadEnabled());
  ui::SetMenuChecked(ids::kMenuZoomFirst + CurrentZoom() - 1, true);
}

bool ReturnToBuiltInSimulation(bool mayCancel) {
  // The start-up skin takes the place of the one the XML editor shows: its
  // unsaved work is asked about first, as when it closes. A cancelled
  // question keeps everything as it is when the user chose the switch; when
  // a failed activation forces it, the editor stays open with its fields.
  bool keepEditor = false;
  if (ui::IsWindow(ids::kSkinEditorWindow) && !tools::MayCloseSkinEditor()) {
    if (mayCancel) return false;
    keepEditor = true;
  }
  if (!keepEditor)
    for (int window : {ids::kSkinEditorWindow, tools::editor_ids::kPicker})
      if (ui::IsWindow(window)) ui::CloseWindow(window);
  auto& app = state::App();
  state::PauseRendering();
  // A module's library is open only while it is active.
  const bool moduleOpen = app.ActiveModule.exchange(0) != 0;
  modules::ModuleHooks& hooks = modules::TheModuleHooks();
  if (moduleOpen && hooks.unload) hooks.unload();
  RebuildToolsMenu(0);
  LoadStartupSkin();
  RestoreViewButtons();
  state::ResumeRendering();
  ui::SetWindowTitle(ids::kMainWindow, kMainWindowTitle);
  return true;
}

void DispatchMenuCommand(int item) {
  if (item == ids::kZoomIn || item == ids::kZoomOut) {
    const int zoom = CurrentZoom() + (item == ids::kZoomIn ? 1 : -1);
    if (zoom >= 1 && zoom <= ids::kMenuZoomLast - ids::kMenuZoomFirst + 1) SetZoom(zoom);
    return;
  }
  if (const ToolsRow* row = FindRow(item)) {
    if (row->own)
      row->own();
    else if (row->moduleCommand && ModuleActive())
      Run(modules::TheModuleHooks().*row->moduleCommand);
    else
      Run(TheToolCommands().*row->command);
    return;
  }
  if (item == ids::kMenuBuiltInSimulation) {
    ReturnToBuiltInSimulation(true);
    return;
  }
  modules::ModuleHooks& hooks = modules::TheModuleHooks();
  for (const modules::ModuleListEntry& e : hooks.modules) {
    if (ids::kMenuBuiltInSimulation + e.number == item) {
      if (hooks.activate) hooks.activate(e.number);
      break;
    }
  }
  if (item >= ids::kFirstModuleMenuItem && item <= ids::kLastModuleMenuItem &&
      state::App().ActiveModule.load() >= 1 && hooks.menuHandler)
    hooks.menuHandler(item);
}

}  // namespace app
