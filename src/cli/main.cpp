// tavrel: the skin previewer. With a headless command it works here, without
// the window toolkit; otherwise (no arguments, or window options) it starts
// the window program tavrel-gui beside it (cli/window_program.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/gui_options.h"
#include "app/program_texts.h"
#include "cli/check_command.h"
#include "cli/render_command.h"
#include "cli/skins_command.h"
#include "cli/window_program.h"
#include "os/command_line.h"
#include "os/command_messages.h"
#include "os/did_you_mean.h"
#include "os/entry_kind.h"
#include "os/file_io.h"
#include "os/program_arguments.h"
#include "skindb/skindb_url.h"
#include "text/text_case.h"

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
      "  skins list|install ...     the skin database: list categories and skins,\n"
      "                             install a skin (tavrel skins --help)\n"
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

// The word the window program took as its skin, when it names nothing on
// disk: a path says so; a bare word was more likely a mistyped command, and
// the nearest command is offered.
bool LooksLikePath(const std::string& word) {
  return word.find(os::kPathSeparator) != std::string::npos || text::EndsWithLower(word, ".xml");
}

int NoSuchSkin(const std::string& skin) {
  if (LooksLikePath(skin))
    return os::UsageError("tavrel", "the skin folder \"" + skin + "\" does not exist");
  return os::UsageError("tavrel", "unknown command \"" + skin + "\"" +
                                      os::DidYouMean(skin, {"render", "check", "skins"}));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = os::ProgramArguments(argc, argv);
  // The skin-database server for this run. A --skindb URL is checked for
  // every command, so a malformed address stops before any window (the
  // window program reads the same arguments again); TAVREL_SKINDB only for
  // the commands that use the database.
  const std::size_t given = args.size();
  if (!skindb::ApplySkinDbOption(args, skindb::SkinDbEnvironment::Ignore)) return 2;
  const bool skinDbGiven = args.size() != given;
  auto useSkinDb = [&] { return skinDbGiven || skindb::ApplySkinDbOption(args); };

  if (!args.empty()) {
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h") {
      PrintHelp();
      return 0;
    }
    if (command == "--version") {
      std::printf("tavrel %s\n", app::kProgramVersion);
      return 0;
    }
    if (command == "render") return cli::RunRender(rest);
    if (command == "check") return cli::RunCheck(rest);
    if (command == "skins") return useSkinDb() ? cli::RunSkins(rest) : 2;
  }
  // Anything else is the window program's: its options and a skin. Checked
  // here so a mistake is reported without starting the window program;
  // tavrel-gui parses the same arguments again.
  app::ProgramOptions options;
  std::string error;
  if (!app::ParseGuiOptions(args, options, &error)) {
    // "tavrel rnder -o x.png": the options belong to the command the word
    // was meant to be, so the word is what to point out.
    const std::string& first = args.front();
    if (!first.starts_with('-') && !LooksLikePath(first) &&
        os::KindOfTarget(first) == os::EntryKind::kMissing)
      return NoSuchSkin(first);
    return os::UsageError("tavrel", error);
  }
  if (!options.skinPath.empty() && os::KindOfTarget(options.skinPath) == os::EntryKind::kMissing)
    return NoSuchSkin(options.skinPath);
  if (!useSkinDb()) return 2;
  return cli::RunWindowProgram(argv);
}
