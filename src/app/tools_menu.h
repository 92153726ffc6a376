#pragma once
// The Tools popup menu (2016): its built-in and module forms, and the table
// that dispatches its commands.
#include <functional>

namespace app {

// Rebuilds menu 2016 from scratch: mode 0 the built-in form, any other value
// the form for an active module (from TheModuleHooks()).
void RebuildToolsMenu(int mode);

// Carries out the command of a menu event.
void DispatchMenuCommand(int item);

// Commands that other parts of the program provide. An empty hook leaves its
// menu item without effect until that part is built.
struct ToolCommands {
  std::function<void()> openXmlEditor, openIconTool, openSkinDatabase, createZipArchive;
  std::function<void()> exportHelperGraphic, exportBuiltInSkin;
  std::function<void()> screenshotCurrentView, screenshotAllViews, screenshotComposed;
  std::function<void()> newSkin, loadSkin, saveSkinAs;
};
ToolCommands& TheToolCommands();

// Switches back to the built-in simulation: unloads the active module,
// rebuilds the menu and reloads the skin that was loaded before it. Does
// nothing while no module is active.
void ReturnToBuiltInSimulation();

}  // namespace app
