#pragma once
// The whole program's life on an installed window backend: start-up in its
// fixed order, the event loop, and shutdown.
#include <string>
#include <thread>

namespace app {

// Opens the program's fonts on a thread of its own. They need no window:
// begun before the window toolkit starts, they are open by the time the
// first frame is drawn instead of holding up the window (when the font-match
// cache has no answer for them, that means fontconfig reading its
// configuration, some 10 ms). RunProgram waits for them where it needs them
// (and reports a missing face); the returned thread is joined when it goes
// out of scope.
std::jthread OpenFontsAhead();

// The composition root of the layers below the shell: installs the services
// that the tool windows and the module layer ask of it (the main window, the
// Tools menu, screen capture, the colour picker, live reload). RunProgram
// does it first; so does anything else that runs tools or modules on the
// shell (the render command's --module, the tests).
void ConnectShellServices();

// What every run starts from: the AppState defaults (with no requester
// folder chosen yet), zoom 1 and live reload on. RunProgram does it first;
// the tests do it around each test, so none leaves its state to the next.
void ResetRunState();

// Runs start-up from the fonts on (the display was opened by the caller),
// the event loop until the main window closes, and shutdown. Returns the
// exit code.
struct ProgramOptions {
  int zoom = 0;            // --zoom N, for this run; 0: zoom 1
  bool watchFiles = true;  // --no-watch turns it off
  std::string skinPath;    // a skin folder or skin.xml to open instead of the start-up skin
};
int RunProgram(const ProgramOptions& options = {});

}  // namespace app
