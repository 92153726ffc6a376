#include "cli/skins_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "image/image.h"
#include "os/command_line.h"
#include "os/command_messages.h"
#include "os/did_you_mean.h"
#include "os/file_io.h"
#include "os/fs_path.h"
#include "os/interrupts.h"
#include "skin/skin_xml.h"
#include "skindb/browser_state.h"
#include "skindb/catalogue_loader.h"
#include "skindb/download.h"
#include "skindb/install_skin.h"
#include "skindb/paging.h"
#include "skindb/skindb_url.h"
#include "state/app_state.h"
#include "text/text_case.h"

namespace cli {

namespace {

constexpr const char* kSkinsHelp =
    "Usage: tavrel skins list [--category NAME|ID] [OPTIONS]\n"
    "       tavrel skins install ID [--to DIR] [OPTIONS]\n"
    "\n"
    "The skin database from the command line, with the program's cache folder\n"
    "($XDG_CACHE_HOME/tavrel/skindb, else ~/.cache/tavrel/skindb): the\n"
    "catalogue is downloaded only when the server has a newer one, archives\n"
    "only once.\n"
    "\n"
    "  list                 the categories (id and name, one per line), or with\n"
    "                       --category the skins of one category (id and name;\n"
    "                       a name in any letter case)\n"
    "  install ID           downloads (or takes from the cache) and unpacks the\n"
    "                       skin, checks that it loads and prints the path of its\n"
    "                       skin.xml; into DIR/NAME with --to DIR, else into\n"
    "                       $XDG_DATA_HOME/tavrel/skins/NAME (else\n"
    "                       ~/.local/share/tavrel/skins/NAME); NAME is the\n"
    "                       skin's name, \"NAME (2)\" when that is taken\n"
    "\n"
    "Options:\n"
    "  --skindb URL         the server, http://HOST[:PORT]/PATH/ (default: the\n"
    "                       TAVREL_SKINDB environment variable, else\n"
    "                       http://localhost/vantiro/)\n"
    "  --cache DIR          use DIR as the cache folder\n"
    "  --help               show this text\n"
    "\n"
    "Exit codes: 0 done, 1 the server or the skin failed, 2 wrong usage.\n";

constexpr const char* kWho = "tavrel skins";

int Usage(const std::string& message) { return os::UsageError(kWho, message); }

int Error(const std::string& message) { return os::CommandError(kWho, message); }

bool AllDigits(const std::string& text) {
  // Nine digits reach at most 999999999, which fits a 32-bit int, while ten could exceed
  // 2147483647. Text that passes here can go to DecimalValue without overflowing; empty text does
  // not count as a number.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The five bitmaps the skin.xml names must decode: the same test the
// program's loading makes before it shows a skin.
bool SkinLoads(const std::string& skinXml, std::string* why) {
  std::vector<std::uint8_t> bytes;
  if (!os::ReadWholeFile(skinXml, bytes)) {
    *why = "its skin.xml cannot be read";
    return false;
  }
  const auto parsed = skin::ParseSkinXml(bytes);
  if (!parsed) {
    *why = "its skin.xml is not well-formed";
    return false;
  }
  const std::string folder = os::FolderOf(skinXml);
  // Stops at the first bitmap that fails, so *why names one file even if several are bad. An empty
  // name fails without a load, since folder + "" would be the folder itself. The decoded images
  // are dropped; only whether they decode matters.
  for (const std::string* name :
       {&parsed->topBitmap, &parsed->bottomBitmap, &parsed->menuIconBitmap,
        &parsed->scrollbarBitmap, &parsed->cheatIconBitmap}) {
    image::Image image;
    if (name->empty() || !image::LoadImageFile(folder + *name, image)) {
      *why = "its bitmap \"" + *name + "\" does not load";
      return false;
    }
  }
  return true;
}

// Once Parse has returned nullopt, command is "list" or "install", and for install the argument is
// one to nine digits.
struct Options {
  std::string command;
  std::string argument;  // the id of install
  // Unset means the option was not given. Parse lets category through only with list and to only
  // with install; cache goes with both.
  std::optional<std::string> category, to, cache;
};

constexpr os::OptionRule kSkinsOptions[] = {
    {"--help", "-h", os::OptionValue::None, {}, {}, true},
    {"--skindb", {}, os::OptionValue::Required},
    {"--category", {}, os::OptionValue::Required},
    {"--to", {}, os::OptionValue::Required},
    {"--cache", {}, os::OptionValue::Required},
};

// Reads the arguments into `o`; an exit code when they end the command
// (help, usage mistakes).
std::optional<int> Parse(const std::vector<std::string>& args, Options& o) {
  os::ParsedArguments parsed;
  std::string error;
  if (!os::ParseArguments(args, kSkinsOptions, &parsed, &error)) return Usage(error);
  if (parsed.Has("--help")) {
    std::fputs(kSkinsHelp, stdout);
    return 0;
  }
  // Each --skindb given is tested, so a malformed one ends the command even when a good one
  // follows it.
  for (const os::ParsedOption& option : parsed.options) {
    if (option.name == "--skindb") {
      std::string why;
      if (!skindb::ApplySkinDbUrl(*option.value, &why)) return Usage("--skindb: " + why);
    }
  }
  o.category = parsed.Last("--category");
  o.to = parsed.Last("--to");
  o.cache = parsed.Last("--cache");
  if (parsed.operands.size() > 2) return Usage("unexpected \"" + parsed.operands[2] + "\"");
  if (!parsed.operands.empty()) o.command = parsed.operands[0];
  if (parsed.operands.size() > 1) o.argument = parsed.operands[1];
  if (o.command.empty()) return Usage("list or install expected");
  if (o.command != "list" && o.command != "install")
    return Usage("unknown command \"" + o.command + "\"" +
                 os::DidYouMean(o.command, {"list", "install"}));
  if (o.command == "list" && !o.argument.empty()) return Usage("unexpected \"" + o.argument + "\"");
  // An install without an id arrives here with an empty argument, which AllDigits refuses too, so
  // both mistakes get this message.
  if (o.command == "install" && !AllDigits(o.argument)) return Usage("install needs a skin id");
  // An option that belongs to the other command is refused instead of being ignored, so the user
  // learns that it would have had no effect.
  if (o.command == "install" && o.category) return Usage("--category belongs to list");
  if (o.command == "list" && o.to) return Usage("--to belongs to install");
  return std::nullopt;
}

// Points the browser's cache at --cache DIR; false when it is no folder.
bool UseCacheFolder(const std::string& dir) {
  skindb::BrowserState& b = skindb::TheBrowser();
  std::error_code ec;
  b.cacheFolder = os::Utf8Of(std::filesystem::absolute(os::FsPath(dir), ec));
  if (b.cacheFolder.empty()) return false;
  if (b.cacheFolder.back() != os::kPathSeparator) b.cacheFolder += os::kPathSeparator;
  return true;
}

// The category `wanted` names: its id, else its name as written, else its
// name in another letter case when only one category has it. Null with *why
// (and the nearest name, for a slip) when none fits.
const skindb::CatalogueCategory* FindCategory(const std::vector<skindb::CatalogueCategory>& all,
                                              const std::string& wanted, std::string* why) {
  for (const skindb::CatalogueCategory& c : all)
    if ((AllDigits(wanted) && c.id == skindb::DecimalValue(wanted)) ||
        skindb::ShownName(c.name) == wanted)
      return &c;
  const std::string folded = text::FoldCase(wanted);
  std::vector<const skindb::CatalogueCategory*> matches;
  std::vector<std::string> names;
  for (const skindb::CatalogueCategory& c : all) {
    names.push_back(text::FoldCase(skindb::ShownName(c.name)));
    if (names.back() == folded) matches.push_back(&c);
  }
  if (matches.size() == 1) return matches.front();
  if (matches.size() > 1) {
    *why = "\"" + wanted + "\" names " + std::to_string(matches.size()) +
           " categories in different letter cases: give its id";
    return nullptr;
  }
  const std::vector<std::string_view> candidates(names.begin(), names.end());
  const std::string_view near = os::NearestWord(folded, candidates);
  *why = "no category \"" + wanted + "\" in the catalogue";
  for (std::size_t i = 0; i < names.size() && !near.empty(); ++i)
    if (names[i] == near) {
      *why += "; did you mean " + skindb::PrintedName(all[i].name) + "?";
      break;
    }
  return nullptr;
}

// Prints the categories, or the skins of one category (by id or name).
int List(const std::optional<std::string>& category) {
  const skindb::BrowserState& b = skindb::TheBrowser();
  if (!category) {
    for (const skindb::CatalogueCategory& c : b.categories)
      std::printf("%d\t%s\n", c.id, skindb::PrintedName(c.name).c_str());
    return 0;
  }
  std::string why;
  const skindb::CatalogueCategory* found = FindCategory(b.categories, *category, &why);
  if (!found) return Error(why);
  for (const skindb::CatalogueSkin& s : b.skins)
    if (skindb::InCategory(s.categories, found->id))
      std::printf("%d\t%s\n", s.id, skindb::PrintedName(s.name).c_str());
  return 0;
}

// Fetches and unpacks skin `id` (into DIR/NAME with --to DIR), checks that
// it loads and prints its skin.xml.
int Install(const std::string& id, const std::optional<std::string>& to) {
  const skindb::CatalogueSkin* skin = skindb::FindCatalogueSkin(skindb::DecimalValue(id));
  if (!skin) return Error("Skin not found!");
  std::string parent;
  if (to) {
    std::error_code ec;
    std::filesystem::create_directories(os::FsPath(*to), ec);
    if (!std::filesystem::is_directory(os::FsPath(*to), ec))
      return Error("\"" + *to + "\" is not a folder");
    parent = os::Utf8Of(std::filesystem::absolute(os::FsPath(*to), ec));
    if (parent.back() != os::kPathSeparator) parent += os::kPathSeparator;
  }
  std::string xml, why;
  switch (skindb::FetchSkin(*skin, &xml, &why, parent)) {
    case skindb::FetchResult::DownloadFailed:
      return Error("The Skin could Not be downloaded! " + why);
    case skindb::FetchResult::NoSkinXml:
    case skindb::FetchResult::NotWritten:
    case skindb::FetchResult::NoFolder: return Error("the skin cannot be installed: " + why);
    case skindb::FetchResult::Interrupted:
      (void)Error("the skin was not installed: " + why);
      return os::InterruptedExitCode();
    case skindb::FetchResult::Ready: break;
  }
  if (!SkinLoads(xml, &why)) return Error("the skin was unpacked to " + xml + " but " + why);
  std::printf("%s\n", xml.c_str());
  return 0;
}

}  // namespace

int RunSkins(const std::vector<std::string>& args) {
  Options o;
  if (std::optional<int> code = Parse(args, o)) return *code;
  if (o.cache && !UseCacheFolder(*o.cache)) return Usage("--cache: not a usable folder");
  // A full disk or a file-size limit is said as the write error it is;
  // SIGINT or SIGTERM end the command with no half-unpacked skin.
  os::CatchInterrupts();
  std::string why;
  switch (skindb::RefreshCatalogue({}, &why)) {
    case skindb::CatalogueResult::DownloadFailed:
      return Error("Skin Info could not be downloaded. " + why);
    case skindb::CatalogueResult::Unreadable:
      return Error("The Skin Info could not be read. " + why);
    case skindb::CatalogueResult::Ready: break;
  }
  if (skindb::TheBrowser().catalogueFromCache)
    os::CommandNote(kWho, "the server " + skindb::ServerBaseUrl() +
                              " cannot be reached: this is the cached catalogue");
  if (os::Interrupted()) {
    (void)Error(os::InterruptText());
    return os::InterruptedExitCode();
  }
  return o.command == "list" ? List(o.category) : Install(o.argument, o.to);
}

}  // namespace cli
