// tavrel: the skin previewer. Without arguments it opens the main window on
// the built-in default skin (or skin.xml beside the program); with a command
// it works headless.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/program_texts.h"
#include "cli/check_command.h"
#include "cli/gui_options.h"
#include "cli/render_command.h"
#include "platform/qt/qt_backend.h"
#include "skindb/skindb_url.h"

namespace {

void PrintHelp() {
  std::puts(
      "Usage: tavrel [--zoom N] [--no-watch] [SKIN]\n"
      "       tavrel COMMAND [OPTIONS]\n"
      "\n"
      "Without a command the program's window opens, on SKIN (a skin folder or its\n"
      "skin.xml) when one is given.\n"
      "\n"
      "Commands:\n"
      "  render [OPTIONS] -o FILE   draw views of a skin into PNG, BMP or JPEG files\n"
      "                             (tavrel render --help lists the options)\n"
      "  check PATH [--convert] [--json]\n"
      "                             report what would keep a skin from loading or\n"
      "                             make it look wrong (tavrel check --help)\n"
      "\n"
      "Options of the window:\n"
      "  --zoom N    show the window and its screens N times larger (1 to 4),\n"
      "              pixel for pixel; screenshots stay at their real size\n"
      "  --no-watch  do not reload the skin when its files change on disk\n"
      "\n"
      "Options:\n"
      "  --skindb URL  the skin-database server, http://HOST[:PORT]/PATH/\n"
      "                (default: the TAVREL_SKINDB environment variable, else\n"
      "                http://localhost/vantiro/)\n"
      "  --help      show this text\n"
      "  --version   show the program's version");
}

int RunWindowProgram(int& argc, char** argv, const app::ProgramOptions& options = {}) {
  std::string error;
  auto backend = qtui::CreateQtBackend(argc, argv, &error);
  if (!backend) {
    // Without a display there is no window to show a message in.
    std::fprintf(stderr, "Error: %s\n(%s)\n", app::kNoDisplayMessage, error.c_str());
    return 0;
  }
  ui::InstallBackend(backend.get());
  const int code = app::RunProgram(options);
  ui::InstallBackend(nullptr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The skin-database server for this run: --skindb URL or TAVREL_SKINDB,
  // checked once here so that a malformed address stops before any window.
  if (!skindb::ApplySkinDbOption(args)) return 2;
  if (args.empty()) return RunWindowProgram(argc, argv);
  if (args[0] == "--help" || args[0] == "-h") {
    PrintHelp();
    return 0;
  }
  if (args[0] == "--version") {
    std::printf("tavrel %s\n", app::kProgramVersion);
    return 0;
  }
  if (args[0] == "render") return cli::RunRender({args.begin() + 1, args.end()});
  if (args[0] == "check") return cli::RunCheck({args.begin() + 1, args.end()});
  if (cli::IsGuiOption(args[0])) {
    app::ProgramOptions options;
    std::string error;
    if (!cli::ParseGuiOptions(args, options, &error)) {
      std::fprintf(stderr, "tavrel: %s (see tavrel --help)\n", error.c_str());
      return 2;
    }
    return RunWindowProgram(argc, argv, options);
  }
  std::fprintf(stderr, "tavrel: unknown command \"%s\" (see tavrel --help)\n", args[0].c_str());
  return 2;
}
