#pragma once
// The whole program's life on an installed window backend: start-up in its
// fixed order, the event loop, and shutdown.
#include <string>

namespace app {

// Runs start-up from the fonts on (the display was opened by the caller),
// the event loop until the main window closes, and shutdown. Returns the
// exit code.
struct ProgramOptions {
  int zoom = 1;            // --zoom N
  bool watchFiles = true;  // --no-watch turns it off
  std::string skinPath;    // a skin folder or skin.xml to open instead of the start-up skin
};
int RunProgram(const ProgramOptions& options = {});

}  // namespace app
