// tavrel-gui.exe: the program's window on Windows, with the Win32 backend.
// tavrel.exe starts it when it is run without a headless command. It opens
// the main window on the skin named on the command line, else skin.xml
// beside the program, else the built-in default skin.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "app/gui_options.h"
#include "app/program.h"
#include "app/program_texts.h"
#include "os/program_arguments.h"
#include "os/wide_text.h"
#include "platform/win32/win32_backend.h"
#include "skindb/skindb_url.h"

namespace {

// A window program has no console: its complaints are message boxes.
int Complain(const std::string& text, int code) {
  ::MessageBoxW(nullptr, os::Widen(text).c_str(), L"Tavrel", MB_ICONERROR | MB_OK);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments as UTF-16 from the command line: file names in any script.
  std::vector<std::string> args = os::ProgramArguments(argc, argv);
  if (!skindb::ApplySkinDbOption(args)) return 2;
  app::ProgramOptions options;
  std::string error;
  if (!args.empty() && !app::ParseGuiOptions(args, options, &error))
    return Complain("tavrel: " + error + " (see tavrel --help)", 2);
  std::jthread fonts = app::OpenFontsAhead();
  auto backend = win32ui::CreateWin32Backend(&error);
  if (!backend)
    // The start failed: exit code 1, as on Linux, so a launcher sees it.
    return Complain(std::string("Error: ") + app::kNoDisplayMessage + "\n(" + error + ")", 1);
  ui::InstallBackend(backend.get());
  const int code = app::RunProgram(options);
  ui::InstallBackend(nullptr);
  return code;
}
