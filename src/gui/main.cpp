// tavrel-gui: the program's window. `tavrel` runs it (in the same process,
// by exec) when it is started without a headless command, so the headless
// commands never load the window toolkit. It opens the main window on the
// skin named on the command line, else skin.xml beside the program, else the
// built-in default skin.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/gui_options.h"
#include "app/program.h"
#include "app/program_texts.h"
#include "platform/qt/qt_backend.h"
#include "skindb/skindb_url.h"

int main(int argc, char** argv) {
  // The skin-database server for this run (`tavrel` checked it already).
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!skindb::ApplySkinDbOption(args)) return 2;
  // Window options and a skin to open (`tavrel` checked them already).
  app::ProgramOptions options;
  std::string error;
  if (!args.empty() && !app::ParseGuiOptions(args, options, &error)) {
    std::fprintf(stderr, "tavrel: %s (see tavrel --help)\n", error.c_str());
    return 2;
  }
  // The fonts open while Qt starts (Qt's start-up is the larger part of the
  // time to the first frame, and needs none of them).
  std::jthread fonts = app::OpenFontsAhead();
  auto backend = qtui::CreateQtBackend(argc, argv, &error);
  if (!backend) {
    // Without a display there is no window to show a message in. The start
    // failed: exit code 1, so a launcher or script sees it.
    std::fprintf(stderr, "Error: %s\n(%s)\n", app::kNoDisplayMessage, error.c_str());
    return 1;
  }
  ui::InstallBackend(backend.get());
  const int code = app::RunProgram(options);
  ui::InstallBackend(nullptr);
  return code;
}
