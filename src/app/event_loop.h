#pragma once
// The one event loop of the program, on the main thread.
#include "platform/ui.h"

namespace app {

// Handlers of the tool windows, called with (event, item, item, window) for
// every event while their window exists. A handler left empty is not called.
struct ToolWindowHandlers {
  void (*skinEditor)(int, int, int, int) = nullptr;
  // Asked before the editor closes (its close box, the main window's):
  // false keeps it, and the program, running.
  bool (*mayCloseSkinEditor)() = nullptr;
  void (*iconTool)(int, int, int, int) = nullptr;
  // The skin database tells a click from a double click: it gets the event.
  void (*skinDatabase)(const ui::Event&) = nullptr;
  // Called before window 4444 closes (its icon image list is released).
  void (*closeSkinDatabase)() = nullptr;
};
ToolWindowHandlers& TheToolWindowHandlers();

// Handles one event in the fixed order: own gadgets, menu commands, window
// moves, close boxes, then the tool windows' and the module's handlers.
// Returns false when the event closes the main window.
bool HandleEvent(const ui::Event& event);

// Waits for and handles events until the main window's close box is used.
void RunEventLoop();

}  // namespace app
