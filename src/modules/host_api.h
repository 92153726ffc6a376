#pragma once
// The host's half of the table a module receives: the version text and the
// 29 host functions.
#include <cstdint>
#include <set>

#include "modules/sdk_interface.h"
#include "platform/ui.h"

namespace modules {

// Sets hostVersion to "1.7" and the 29 function slots; leaves the module's
// part (the first eleven slots) as it is.
void FillHostPart(TavrelHostApi& api);

// Where the pointer functions read the pointer: the main window's preview
// (null: the pointer counts as outside the window). Its Pointer() must be
// callable from any thread.
void SetHostPointerSource(ui::FramePresenter* presenter);

// Marks the calling thread as running a module's drawing entry point for the
// life of the object. Host functions that wait for the render thread or touch
// windows do nothing there (they would wait for themselves, or for a main
// thread that is waiting for the render thread).
class ModuleDrawingScope {
 public:
  ModuleDrawingScope();
  ~ModuleDrawingScope();
  ModuleDrawingScope(const ModuleDrawingScope&) = delete;
  ModuleDrawingScope& operator=(const ModuleDrawingScope&) = delete;
};

// The windows the active module opened with OpenModuleWindow (main thread).
std::set<int>& ModuleWindows();

}  // namespace modules
