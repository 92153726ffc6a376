// tavrel: the skin previewer. The headless commands live here; the window
// program joins them once the main window exists.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/render_command.h"

namespace {

void PrintHelp() {
  std::puts(
      "Usage: tavrel COMMAND [OPTIONS]\n"
      "\n"
      "Commands:\n"
      "  render [OPTIONS] -o FILE   draw one view of a skin into a PNG, BMP or JPEG file\n"
      "                             (tavrel render --help lists the options)\n"
      "\n"
      "Options:\n"
      "  --help      show this text\n"
      "  --version   show the program's version");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    PrintHelp();
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    std::puts("tavrel " TAVREL_VERSION);
    return 0;
  }
  if (args[0] == "render") return cli::RunRender({args.begin() + 1, args.end()});
  std::fprintf(stderr, "tavrel: unknown command \"%s\" (see tavrel --help)\n", args[0].c_str());
  return 2;
}
