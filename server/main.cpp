// tavrel-skindb: publishes a folder of skins as a skin database and serves it.
#include <charconv>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "os/command_line.h"
#include "os/command_messages.h"
#include "os/did_you_mean.h"
#include "os/interrupts.h"
#include "server/preview/preview_worker.h"
#include "server/publish/build_summary.h"
#include "server/publish/catalogue_text.h"
#include "server/publish/publish.h"
#include "server/serve/serve.h"
#include "skindb/zip_library.h"
#include "state/exact_text_face.h"

namespace {

constexpr const char* kHelp =
    "Usage: tavrel-skindb build SKINS_DIR OUT_DIR [--allow-errors] [--no-gallery]\n"
    "                           [--allow-inexact-font]\n"
    "       tavrel-skindb serve OUT_DIR [--port N] [--host ADDRESS] [--path /PATH/]\n"
    "                           [--previews [--allow-inexact-font]]\n"
    "\n"
    "build   publishes the skin folders in SKINS_DIR as a skin database in OUT_DIR:\n"
    "        the catalogue skins.xml, getskindbdate.php (date stamp and catalogue\n"
    "        name), a 150 x 230 screenshot per skin in scsmall/ and its ZIP archive\n"
    "        in skinzip/. Categories come from SKINS_DIR/categories.txt\n"
    "        (\"[Category]\" lines, each followed by skin folders relative to\n"
    "        SKINS_DIR), else from the sub-folders of SKINS_DIR. A re-run only\n"
    "        redoes skins that changed. Skins the checker of `tavrel check`\n"
    "        finds errors in, and skins reached through a link out of\n"
    "        SKINS_DIR, are left out; the summary lists why, and the\n"
    "        checker's warnings; the rest is published and the exit code is 1.\n"
    "        On a terminal a line shows the skins done.\n"
    "        It also writes a web gallery of the skins: index.html, a page per\n"
    "        category in category/ and per skin in skin/, their pictures in\n"
    "        views/, gallery.css and gallery.js.\n"
    "        OUT_DIR is plain files: any web server can host it.\n"
    "        --allow-errors publish skins with errors too (a 32-bit bitmap),\n"
    "                       when they can be drawn; the summary lists them\n"
    "        --no-gallery   no gallery (one an earlier build wrote is removed)\n"
    "        --allow-inexact-font\n"
    "                       draw even when the face fontconfig finds for Arial\n"
    "                       is neither Arial nor Liberation Sans: without it\n"
    "                       such a build publishes nothing, since its pictures\n"
    "                       would not be exact\n"
    "serve   serves OUT_DIR over HTTP until SIGINT or SIGTERM:\n"
    "        POST PATH/getskindbdate.php, GET PATH/skins.xml, PATH/scsmall/*,\n"
    "        PATH/skinzip/* and the gallery (PATH/ for its index.html,\n"
    "        PATH/gallery.css, PATH/gallery.js, PATH/category/*, PATH/skin/*,\n"
    "        PATH/views/*); one log line per request.\n"
    "        --port N       TCP port (default 8080; 0 picks a free one, printed)\n"
    "        --host ADDRESS address to listen on (default 127.0.0.1)\n"
    "        --path /PATH/  path prefix, matched as written (default /vantiro/)\n"
    "        --previews     also PATH/preview: an upload page (GET) and POST of a\n"
    "                       skin ZIP (at most 8 MiB), answered with its six views,\n"
    "                       composed overview and the checker's findings as JSON;\n"
    "                       ?clock=HH:MM:SS fixes the clock drawn. Off by default.\n"
    "                       Refused, as build is, when the texts would not be\n"
    "                       exact, unless --allow-inexact-font is given.\n"
    "\n"
    "tavrel --skindb http://HOST:PORT/PATH/ makes the program use such a server.\n";

// Gives a bad command line its exit status: the callers return this result straight out of main.
int Usage(const std::string& who, const std::string& why) { return os::UsageError(who, why); }

// A published picture that is not exact is worse than none: drawing with a
// face other than Arial or Liberation Sans is refused unless the user allows it, and
// then said. True when the command may draw.
bool MayDraw(const std::string& who, bool allowInexact) {
  const std::string inexact = state::InexactTextFaceWarning();
  if (inexact.empty()) return true;
  if (allowInexact) {
    os::CommandWarning(who, inexact);
    return true;
  }
  os::CommandError(who, inexact + ", or pass --allow-inexact-font");
  return false;
}

// Every skin is packed into a ZIP archive, and the preview service unpacks
// them: without libzip neither can do anything, which is a failure of the
// command rather than of each skin.
bool HasZipLibrary(const std::string& who) {
  if (skindb::Zip()) return true;
  os::CommandError(who, std::string(skindb::kNoZipLibrary) + " (Debian: libzip4)");
  return false;
}

int RunBuild(const std::vector<std::string>& args) {
  static constexpr os::OptionRule kBuildOptions[] = {
      {"--allow-errors"}, {"--no-gallery"}, {"--allow-inexact-font"}};
  const std::string who = skindbserver::kBuildWho;
  os::ParsedArguments parsed;
  std::string error;
  if (!os::ParseArguments(args, kBuildOptions, &parsed, &error)) return Usage(who, error);
  if (parsed.operands.size() != 2) return Usage(who, "build needs SKINS_DIR and OUT_DIR");
  if (!MayDraw(who, parsed.Has("--allow-inexact-font")) || !HasZipLibrary(who)) return 1;
  skindbserver::BuildOptions options;
  options.allowErrors = parsed.Has("--allow-errors");
  options.gallery = !parsed.Has("--no-gallery");
  skindbserver::BuildSummary summary;
  // A full disk or a file-size limit is reported as the write error it is,
  // and SIGINT or SIGTERM stop the build between two files.
  os::CatchInterrupts();
  if (!skindbserver::BuildSkinDatabase(parsed.operands[0], parsed.operands[1], &summary, &error,
                                       options)) {
    const int code = os::CommandError(who, skindbserver::TerminalText(error));
    return os::Interrupted() ? os::InterruptedExitCode() : code;
  }
  skindbserver::PrintBuildSummary(summary, stdout);
  // A gallery that could not be written whole is a failure of the build; so
  // is a skin left out (the rest is published, as a partial transfer of
  // rsync is), which a script or CI job sees in the exit code.
  for (const std::string& problem : summary.galleryReport.problems)
    std::fprintf(stderr, "%s: gallery: %s\n", who.c_str(),
                 skindbserver::TerminalText(problem).c_str());
  return summary.galleryReport.problems.empty() && summary.leftOut.empty() ? 0 : 1;
}

int RunServe(const std::vector<std::string>& args) {
  static constexpr os::OptionRule kServeOptions[] = {
      {"--port", {}, os::OptionValue::Required, "a number"},
      {"--host", {}, os::OptionValue::Required, "an address"},
      {"--path", {}, os::OptionValue::Required, "a path"},
      {"--previews"},
      {"--allow-inexact-font"},
  };
  os::ParsedArguments parsed;
  std::string error;
  const std::string who = "tavrel-skindb serve";
  if (!os::ParseArguments(args, kServeOptions, &parsed, &error)) return Usage(who, error);
  skindbserver::ServeOptions o;
  if (auto v = parsed.Last("--port")) {
    int port = -1;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), port);
    if (ec != std::errc() || end != v->data() + v->size() || port < 0 || port > 65535)
      return Usage(who, "--port needs a number from 0 to 65535");
    o.port = port;
  }
  if (auto v = parsed.Last("--host")) o.host = *v;
  if (auto v = parsed.Last("--path")) {
    if (!skindbserver::IsServePath(*v, &error)) return Usage(who, "--path: " + error);
    o.path = *v;
  }
  o.previews = parsed.Has("--previews");
  if (parsed.operands.size() > 1) return Usage(who, "serve takes one OUT_DIR");
  if (parsed.operands.empty()) return Usage(who, "serve needs OUT_DIR");
  o.outDir = parsed.operands[0];
  if (o.previews && (!MayDraw(who, parsed.Has("--allow-inexact-font")) || !HasZipLibrary(who)))
    return 1;
  return skindbserver::Serve(o);
}

}  // namespace

// Shows the help or picks the handler for the first argument; the handler's return value becomes
// the exit status.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Has to come first, because args[0] is read below.
  if (args.empty()) return Usage("tavrel-skindb", "no command given");
  // --help anywhere before a "--" shows the help, whatever else is given.
  for (const auto& a : args) {
    // Behind "--" a word counts as an operand, so "build -- --help out" goes on to RunBuild
    // instead of printing the help.
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
  }
  // A copy, because the erase below moves the next argument into args[0]. The handlers then see
  // only what follows the command.
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "build") return RunBuild(args);
  if (command == "serve") return RunServe(args);
  // The preview service's child process (not for people: not in the help).
  if (command == skindbserver::kPreviewWorkerCommand) return skindbserver::RunPreviewWorker(args);
  // Only the two commands from the help are offered as suggestions; the worker's command is not
  // among them.
  return Usage("tavrel-skindb",
               "unknown command \"" + command + "\"" + os::DidYouMean(command, {"build", "serve"}));
}
