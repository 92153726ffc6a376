#pragma once
// What the module layer asks of the program's shell: module activation and
// the host functions reach the main window, its Tools menu, screen capture
// and the colour picker through this interface. The shell's composition root
// (app::ConnectShellServices) installs the one implementation before any
// module is discovered.
#include <functional>

#include "image/image.h"
#include "skin/skin.h"

namespace modules {

class ShellServices {
 public:
  virtual ~ShellServices() = default;
  // Makes `view` (1..6) the current view and shows its button pressed.
  virtual void SelectView(int view) = 0;
  // Unloads an active module, rebuilds the Tools menu and loads the
  // start-up skin.
  virtual void ReturnToBuiltInSimulation() = 0;
  // Rebuilds the Tools menu in its form for the active module.
  virtual void RebuildToolsMenuForModule() = 0;
  // Shows `view` and returns a copy of its next whole frame.
  virtual image::Image CaptureView(int view) = 0;
  // The modal colour picker over `window`, from `colour`; `liveColour`,
  // when given, is told the dialog's colour while it is open. Returns the
  // chosen colour (the start colour when the dialog is closed).
  virtual skin::Colour PickColour(int window, skin::Colour colour,
                                  const std::function<void(skin::Colour)>& liveColour) = 0;
};

// Installs the shell's services (not owned).
void SetShellServices(ShellServices* services);
// The installed services. Using the module layer before the shell installed
// them is a fault of the program: it stops with a message.
ShellServices& TheShell();

}  // namespace modules
