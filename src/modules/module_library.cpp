#include "modules/module_library.h"

namespace modules {

namespace {

std::string Offered() { return "this Tavrel offers " + InterfaceVersionText(); }

}  // namespace

std::string InterfaceVersionText() {
  return std::to_string(TAVREL_MODULE_API_VERSION) + "." + std::to_string(TAVREL_MODULE_API_MINOR);
}

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::string& absolutePath,
                                                   std::string* error) {
  // Opening a FIFO or a device would block or read what it is sent; a file
  // anyone may write could be anyone's code.
  if (std::string problem = LibraryFileProblem(absolutePath); !problem.empty()) {
    if (error) *error = std::move(problem);
    return nullptr;
  }
  auto library = os::DynamicLibrary::Open(absolutePath, error);
  if (!library) return nullptr;
  TavrelApiVersionFn version = nullptr;
  library->Resolve("TavrelModuleApiVersion", version);
  if (!version) {
    if (error) *error = "exports no TavrelModuleApiVersion";
    return nullptr;
  }
  if (const int32_t v = version(); v != TAVREL_MODULE_API_VERSION) {
    if (error) *error = "built for module interface " + std::to_string(v) + "; " + Offered();
    return nullptr;
  }
  TavrelApiVersionFn minor = nullptr;
  library->Resolve("TavrelModuleApiMinor", minor);
  // A library without this export counts as needing minor 0. A host at minor 3 accepts a need of 3
  // or less and refuses 4.
  if (const int32_t needed = minor ? minor() : 0; needed > TAVREL_MODULE_API_MINOR) {
    if (error)
      *error = "needs module interface " + std::to_string(TAVREL_MODULE_API_VERSION) + "." +
               std::to_string(needed) + "; " + Offered();
    return nullptr;
  }
  auto module = std::unique_ptr<ModuleLibrary>(new ModuleLibrary);
  EntryPoints& e = module->entry_;
  // A name the library lacks leaves its pointer null, which is no error here; callers test each
  // pointer before the call.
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
  // The resolved pointers lead into the loaded library, so they are valid only while library_
  // keeps it open; both therefore live in the same object.
  module->library_ = std::move(library);
  return module;
}

}  // namespace modules
