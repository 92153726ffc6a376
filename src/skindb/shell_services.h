#pragma once
// What the skin-database browser asks of the program's shell: installing a
// skin replaces the one loaded, and does so as "Load Skin" does, question
// included. The shell's composition root (app::ConnectShellServices)
// installs the one implementation before the browser opens.
#include <string>

namespace skindb {

class ShellServices {
 public:
  virtual ~ShellServices() = default;
  // "Load Skin"'s question before the loaded skin is replaced (asked only
  // when a skin was loaded from a file). True when it may be replaced.
  virtual bool MayReplaceLoadedSkin() = 0;
  // Takes `skinXml` over as the current skin as "Load Skin" takes a chosen
  // file: tool windows closed, skin commands enabled, the 24-bit offer, the
  // built-in skin with a message when it does not load.
  virtual void LoadSkinFile(const std::string& skinXml) = 0;
};

// Installs the shell's services (not owned).
void SetShellServices(ShellServices* services);
// The installed services. Using the browser before the shell installed them
// is a fault of the program: it stops with a message.
ShellServices& TheShell();

}  // namespace skindb
