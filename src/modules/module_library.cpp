#include "modules/module_library.h"

namespace modules {

namespace {

template <class Fn>
void Resolve(const platform::DynamicLibrary& library, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(library.Symbol(name));
}

}  // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::string& absolutePath,
                                                   std::string* error) {
  auto library = platform::DynamicLibrary::Open(absolutePath, error);
  if (!library) return nullptr;
  TavrelApiVersionFn version = nullptr;
  Resolve(*library, "TavrelModuleApiVersion", version);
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
  Resolve(*library, "SkinModuleInfo", e.SkinModuleInfo);
  Resolve(*library, "InitSkinModule", e.InitSkinModule);
  Resolve(*library, "BuildToolsMenu", e.BuildToolsMenu);
  Resolve(*library, "NewSkin", e.NewSkin);
  Resolve(*library, "LoadSkin", e.LoadSkin);
  Resolve(*library, "Reload", e.Reload);
  Resolve(*library, "MenuHandler", e.MenuHandler);
  Resolve(*library, "SwitchIntoView", e.SwitchIntoView);
  Resolve(*library, "DrawTopScreen", e.DrawTopScreen);
  Resolve(*library, "DrawBottomScreen", e.DrawBottomScreen);
  Resolve(*library, "EventHandler", e.EventHandler);
  Resolve(*library, "UnloadModule", e.UnloadModule);
  module->library_ = std::move(library);
  return module;
}

}  // namespace modules
