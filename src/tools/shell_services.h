#pragma once
// What the tool windows ask of the program's shell. The shell's composition
// root (app::ConnectShellServices) installs the one implementation before any
// tool window opens.
#include <string>

namespace tools {

class ShellServices {
 public:
  virtual ~ShellServices() = default;
  // The program itself has just written the skin's files and reloaded them
  // (the XML editor's "Save XML"): their present state counts as seen, so
  // the file watcher's reports of that write cause no second reload.
  virtual void NoteOwnSkinWrite() = 0;
  // Reads the skin.xml at `path` and loads the bitmaps of its folder, with
  // the program's messages, as "Reload" does.
  virtual void ReloadSkinFrom(const std::string& path) = 0;
};

// Installs the shell's services (not owned).
void SetShellServices(ShellServices* services);
// The installed services. Using a tool before the shell installed them is a
// fault of the program: it stops with a message.
ShellServices& TheShell();

}  // namespace tools
