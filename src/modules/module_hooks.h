#pragma once
// What the shell needs from the skin-module layer: the discovered modules and
// the active module's entry points. Empty hooks mean "no module"; the module
// layer fills them when it discovers and activates modules, and the shell
// (app/) reads them.
#include <functional>
#include <string>
#include <vector>

#include "modules/menu_entry.h"

namespace modules {

struct ModuleListEntry {
  int number = 0;
  std::string name;
  std::string version;
  std::string fileName;  // bare file name of the library
};

struct ModuleHooks {
  std::vector<ModuleListEntry> modules;  // in discovery order
  // Of the active module.
  std::string activeName, activeVersion, activeAuthor;
  bool offersNewSkin = false;
  bool offersLoadSkin = false;
  std::function<void(std::vector<MenuEntry>&)> buildToolsMenu;
  std::function<void(int view)> switchIntoView;
  std::function<void()> reload;
  std::function<void()> newSkin;
  std::function<void()> loadSkin;
  std::function<void(int item)> menuHandler;
  std::function<void(int event, int item, int item2, int window)> eventHandler;
  // The active module's UnloadModule, then its library closed.
  std::function<void()> unload;
  // Module activation by number (the module layer).
  std::function<void(int number)> activate;
};

ModuleHooks& TheModuleHooks();

}  // namespace modules
