#include "cli/skins_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "image/image.h"
#include "os/command_line.h"
#include "os/file_io.h"
#include "skin/skin_xml.h"
#include "skindb/browser_state.h"
#include "skindb/catalogue_loader.h"
#include "skindb/install_skin.h"
#include "skindb/paging.h"
#include "skindb/skindb_url.h"
#include "state/app_state.h"

namespace cli {

namespace {

constexpr const char* kSkinsHelp =
    "Usage: tavrel skins list [--category NAME|ID] [OPTIONS]\n"
    "       tavrel skins install ID [--to DIR] [OPTIONS]\n"
    "\n"
    "The skin database from the command line, with the program's cache folder\n"
    "(\"Tavrel SkinDB Temp\" in the working directory): the catalogue is\n"
    "downloaded only when the server has a newer one, archives only once.\n"
    "\n"
    "  list                 the categories (id and name, one per line), or with\n"
    "                       --category the skins of one category (id and name)\n"
    "  install ID           downloads (or takes from the cache) and unpacks the\n"
    "                       skin, checks that it loads and prints the path of its\n"
    "                       skin.xml; into DIR/NAME with --to DIR, else into the\n"
    "                       cache folder\n"
    "\n"
    "Options:\n"
    "  --skindb URL         the server, http://HOST[:PORT]/PATH/ (default: the\n"
    "                       TAVREL_SKINDB environment variable, else\n"
    "                       http://localhost/vantiro/)\n"
    "  --cache DIR          use DIR as the cache folder\n"
    "  --help               show this text\n"
    "\n"
    "Exit codes: 0 done, 1 the server or the skin failed, 2 wrong usage.\n";

int Usage(const std::string& message) { return os::UsageError("tavrel skins", message); }

int Error(const std::string& message) {
  std::fprintf(stderr, "Error: %s\n", message.c_str());
  return 1;
}

bool AllDigits(const std::string& text) {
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

struct Options {
  std::string command;
  std::string argument;  // the id of install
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
  if (o.command != "list" && o.command != "install") return Usage("list or install expected");
  if (o.command == "list" && !o.argument.empty()) return Usage("unexpected \"" + o.argument + "\"");
  if (o.command == "install" && !AllDigits(o.argument)) return Usage("install needs a skin id");
  if (o.command == "install" && o.category) return Usage("--category belongs to list");
  if (o.command == "list" && o.to) return Usage("--to belongs to install");
  return std::nullopt;
}

// Points the browser's cache at --cache DIR; false when it is no folder.
bool UseCacheFolder(const std::string& dir) {
  skindb::BrowserState& b = skindb::TheBrowser();
  std::error_code ec;
  b.cacheFolder = std::filesystem::absolute(dir, ec).string();
  if (b.cacheFolder.empty()) return false;
  if (b.cacheFolder.back() != '/') b.cacheFolder += '/';
  return true;
}

// Prints the categories, or the skins of one category (by id or name).
int List(const std::optional<std::string>& category) {
  const skindb::BrowserState& b = skindb::TheBrowser();
  if (!category) {
    for (const skindb::CatalogueCategory& c : b.categories)
      std::printf("%d\t%s\n", c.id, c.name.c_str());
    return 0;
  }
  const skindb::CatalogueCategory* found = nullptr;
  for (const skindb::CatalogueCategory& c : b.categories)
    if ((AllDigits(*category) && c.id == skindb::DecimalValue(*category)) || c.name == *category) {
      found = &c;
      break;
    }
  if (!found) return Error("no category \"" + *category + "\" in the catalogue");
  for (const skindb::CatalogueSkin& s : b.skins)
    if (skindb::InCategory(s.categories, found->id))
      std::printf("%d\t%s\n", s.id, skindb::ShownName(s.name).c_str());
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
    std::filesystem::create_directories(*to, ec);
    if (!std::filesystem::is_directory(*to, ec)) return Error("\"" + *to + "\" is not a folder");
    parent = std::filesystem::absolute(*to, ec).string();
    if (parent.back() != '/') parent += '/';
  }
  std::string xml, why;
  switch (skindb::FetchSkin(*skin, &xml, &why, parent)) {
    case skindb::FetchResult::DownloadFailed:
      return Error("The Skin could Not be downloaded! " + why);
    case skindb::FetchResult::NoSkinXml: return Error("the skin cannot be installed: " + why);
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
  std::string why;
  switch (skindb::RefreshCatalogue({}, &why)) {
    case skindb::CatalogueResult::DownloadFailed:
      return Error("Skin Info could not be downloaded. " + why);
    case skindb::CatalogueResult::Unreadable: return Error("The Skin Info could not be read.");
    case skindb::CatalogueResult::Ready: break;
  }
  return o.command == "list" ? List(o.category) : Install(o.argument, o.to);
}

}  // namespace cli
