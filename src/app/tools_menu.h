#pragma once
// The Tools popup menu (2016): its built-in and module forms, and the table
// that dispatches its commands.
#include <functional>

namespace app {

// Rebuilds menu 2016 from scratch: mode 0 the built-in form, any other value
// the form for an active module (from modules::TheModuleHooks()).
void RebuildToolsMenu(int mode);

// Carries out the command of a menu event.
void DispatchMenuCommand(int item);

// Commands of the menu that other parts of the program provide. The menu's
// table (tools_menu.cpp) names each with its item and provider; an empty
// slot leaves its item without effect (tests fill only the ones they use).
struct ToolCommands {
  std::function<void()> openXmlEditor, openIconTool, openSkinDatabase, createZipArchive;
  std::function<void()> exportHelperGraphic, exportBuiltInSkin;
  std::function<void()> screenshotCurrentView, screenshotAllViews, screenshotComposed;
  std::function<void()> newSkin, loadSkin, saveSkinAs;
};
ToolCommands& TheToolCommands();
// Fills every slot with its provider from the menu's table.
void InstallToolCommands();

// Switches back to the built-in simulation ("Vantiro", also while no module
// is active, and a failed activation): unloads the active module, rebuilds
// the menu and loads the start-up skin. An open XML editor with unsaved
// changes asks first; with `mayCancel` its "Cancel" stops the switch (the
// result is then false), else it only keeps the editor open.
bool ReturnToBuiltInSimulation(bool mayCancel);

}  // namespace app
