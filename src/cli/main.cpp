// tavrel: the skin previewer. Without arguments it opens the main window on
// the built-in default skin (or skin.xml beside the program); with a command
// it works headless.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/program_texts.h"
#include "cli/render_command.h"
#include "cli/skins_command.h"
#include "platform/qt/qt_backend.h"
#include "skindb/skindb_url.h"

namespace {

void PrintHelp() {
  std::puts(
      "Usage: tavrel [COMMAND [OPTIONS]]\n"
      "\n"
      "Without a command the program's window opens.\n"
      "\n"
      "Commands:\n"
      "  render [OPTIONS] -o FILE   draw views of a skin into PNG, BMP or JPEG files\n"
      "                             (tavrel render --help lists the options)\n"
      "  skins list|install ...     the skin database: list categories and skins,\n"
      "                             install a skin (tavrel skins --help)\n"
      "\n"
      "Options:\n"
      "  --skindb URL  the skin-database server, http://HOST[:PORT]/PATH/\n"
      "                (default: the TAVREL_SKINDB environment variable, else\n"
      "                http://localhost/vantiro/)\n"
      "  --help      show this text\n"
      "  --version   show the program's version");
}

int RunWindowProgram(int& argc, char** argv) {
  std::string error;
  auto backend = qtui::CreateQtBackend(argc, argv, &error);
  if (!backend) {
    // Without a display there is no window to show a message in.
    std::fprintf(stderr, "Error: %s\n(%s)\n", app::kNoDisplayMessage, error.c_str());
    return 0;
  }
  ui::InstallBackend(backend.get());
  const int code = app::RunProgram();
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
  if (args[0] == "skins") return cli::RunSkins({args.begin() + 1, args.end()});
  std::fprintf(stderr, "tavrel: unknown command \"%s\" (see tavrel --help)\n", args[0].c_str());
  return 2;
}
