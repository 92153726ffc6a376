#pragma once
// One opened module library and its twelve entry points.
#include <memory>
#include <string>

#include "modules/sdk_interface.h"
#include "os/dynamic_library.h"

namespace modules {

// The entry points a library exports; a missing one is null and never
// called.
struct EntryPoints {
  TavrelTableFn SkinModuleInfo = nullptr;
  TavrelTableFn InitSkinModule = nullptr;
  TavrelBuildMenuFn BuildToolsMenu = nullptr;
  TavrelCommandFn NewSkin = nullptr;
  TavrelCommandFn LoadSkin = nullptr;
  TavrelCommandFn Reload = nullptr;
  TavrelNumberFn MenuHandler = nullptr;
  TavrelNumberFn SwitchIntoView = nullptr;
  TavrelDrawFn DrawTopScreen = nullptr;
  TavrelDrawFn DrawBottomScreen = nullptr;
  TavrelEventFn EventHandler = nullptr;
  TavrelCommandFn UnloadModule = nullptr;
};

// Why the file at `path` (links followed) must not be loaded as a module:
// it is not a regular file, or every user may write it. Empty when it may.
std::string LibraryFileProblem(const std::string& path);

// The host's interface version, "major.minor" ("1.1").
std::string InterfaceVersionText();

class ModuleLibrary {
 public:
  // Opens the library at `absolutePath` (refused, before anything of it is
  // loaded, when LibraryFileProblem names a problem), checks its
  // TavrelModuleApiVersion and TavrelModuleApiMinor and resolves the entry
  // points. Null, with *error saying why, when it cannot be loaded, does not
  // export the version function, reports another major version or needs a
  // newer minor than the host's: the library is closed again before any entry
  // point is called, but its constructors have run by then (dlopen runs them).
  static std::unique_ptr<ModuleLibrary> Open(const std::string& absolutePath,
                                             std::string* error = nullptr);

  const EntryPoints& Entry() const { return entry_; }
  // Gives up the library without closing it (at program exit, where a
  // render thread that did not end may still run its code).
  void Leak() { library_->Leak(); }

 private:
  std::unique_ptr<os::DynamicLibrary> library_;
  EntryPoints entry_;
};

}  // namespace modules
