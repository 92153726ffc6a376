#include "modules/module_library.h"

namespace modules {

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::string& absolutePath,
                                                   std::string* error) {
  auto library = os::DynamicLibrary::Open(absolutePath, error);
  if (!library) return nullptr;
  TavrelApiVersionFn version = nullptr;
  library->Resolve("TavrelModuleApiVersion", version);
  if (!version) {
    if (error) *error = "exports no TavrelModuleApiVersion";
    return nullptr;
  }
  if (const int32_t v = version(); v != TAVREL_MODULE_API_VERSION) {
    if (error) *error = "built for module interface " + std::to_string(v);
    return nullptr;
  }
  auto module = std::unique_ptr<ModuleLibrary>(new ModuleLibrary);
  EntryPoints& e = module->entry_;
  library->Resolve("SkinModuleInfo", e.SkinModuleInfo);
  library->Resolve("InitSkinModule", e.InitSkinModule);
  library->Resolve("BuildToolsMenu", e.BuildToolsMenu);
  library->Resolve("NewSkin", e.NewSkin);
  library->Resolve("LoadSkin", e.LoadSkin);
  library->Resolve("Reload", e.Reload);
  library->Resolve("MenuHandler", e.MenuHandler);
  library->Resolve("SwitchIntoView", e.SwitchIntoView);
  library->Resolve("DrawTopScreen", e.DrawTopScreen);
  library->Resolve("DrawBottomScreen", e.DrawBottomScreen);
  library->Resolve("EventHandler", e.EventHandler);
  library->Resolve("UnloadModule", e.UnloadModule);
  module->library_ = std::move(library);
  return module;
}

}  // namespace modules
