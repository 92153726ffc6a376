#include "server/publish/publish.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "os/command_messages.h"
#include "os/file_io.h"
#include "os/interrupts.h"
#include "os/parallel_for.h"
#include "os/work_queue.h"
#include "server/publish/build_state.h"
#include "server/publish/build_summary.h"
#include "server/publish/catalogue_text.h"
#include "server/publish/skin_screenshot.h"
#include "server/publish/skin_sources.h"
#include "server/publish/skin_stamps.h"
#include "skin/skin_check.h"
#include "skin/skin_xml.h"
#include "skindb/zip_archive.h"
#include "text/fnv1a.h"
#include "text/utf8.h"

namespace skindbserver {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStateFile = ".tavrel-skindb-state";
constexpr const char* kCatalogueName = "skins.xml";

// A name folded into a running hash, ended by a NUL so that names cannot
// run into what follows.
std::uint64_t HashName(std::uint64_t h, const std::string& s) {
  return text::Fnv1a(std::string_view("\0", 1), text::Fnv1a(s, h));
}

std::string Hex(std::uint64_t v, int digits) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016" PRIx64, v);
  return std::string(buffer + 16 - digits);
}

bool ReadSmallFile(const fs::path& path, std::vector<std::uint8_t>& out) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > os::kMaxImageFileBytes)
    return false;
  return os::ReadWholeFile(path.string(), out);
}

// The five bitmap names of a parsed skin.xml, in loading order.
std::vector<std::string> BitmapNames(const skin::ParsedSkin& p) {
  return {p.topBitmap, p.bottomBitmap, p.menuIconBitmap, p.cheatIconBitmap, p.scrollbarBitmap};
}

// The content hash of a skin: skin.xml and the bitmaps it names. Empty when
// skin.xml cannot be read or parsed, or a bitmap is not a regular file of
// bounded size (a FIFO or device would block the loader; *why says which).
// Names are taken relative to the folder as the loader takes them.
std::string ContentHash(const fs::path& folder, skin::ParsedSkin* parsed, std::string* why) {
  std::vector<std::uint8_t> bytes;
  *why = "skin.xml cannot be read or is not well-formed";
  if (!ReadSmallFile(folder / "skin.xml", bytes)) return {};
  auto p = skin::ParseSkinXml(bytes);
  if (!p) return {};
  *parsed = *p;
  std::uint64_t h = text::Fnv1a(bytes);
  for (const std::string* name : {&p->topBitmap, &p->bottomBitmap, &p->menuIconBitmap,
                                  &p->scrollbarBitmap, &p->cheatIconBitmap}) {
    h = HashName(h, *name);
    std::vector<std::uint8_t> data;
    if (!ReadSmallFile(folder.string() + "/" + *name, data)) {
      *why = *name + ": not a readable file";
      return {};
    }
    h = text::Fnv1a(data, h);
  }
  return Hex(h, 12);
}

// Why the skin in `folder` cannot be published, one line each: its folder,
// its skin.xml or a bitmap resolves outside SKINS_DIR (`root`, canonical)
// through a link or "..", and nothing there is read. *parsed is skin.xml
// read, when it can be.
std::vector<std::string> LinkRefusals(const fs::path& root, const fs::path& folder,
                                      std::optional<skin::ParsedSkin>* parsed) {
  const std::string base = folder.string() + "/";
  if (const std::string to = LinkOutOf(root, folder); !to.empty())
    return {"the folder leads out of the skins folder (to " + to + ")"};
  if (const std::string to = LinkOutOf(root, base + "skin.xml"); !to.empty())
    return {"skin.xml: leads out of the skins folder (to " + to + ")"};
  std::vector<std::string> refusals;
  std::vector<std::uint8_t> bytes;
  if (ReadSmallFile(base + "skin.xml", bytes))
    if (auto read = skin::ParseSkinXml(bytes)) *parsed = std::move(*read);
  if (*parsed)
    for (const std::string& name : BitmapNames(**parsed)) {
      const std::string to = name.empty() ? std::string() : LinkOutOf(root, base + name);
      const std::string line = name + ": leads out of the skins folder (to " + to + ")";
      if (!to.empty() && std::find(refusals.begin(), refusals.end(), line) == refusals.end())
        refusals.push_back(line);
    }
  return refusals;
}

// The skin checker's errors (to *errors) and warnings, each "FILE: message"
// with FILE relative to the skin's folder.
void CheckFindings(const fs::path& folder, std::vector<std::string>* errors,
                   std::vector<std::string>* warnings) {
  const std::string base = folder.string() + "/";
  const skin::CheckResult check = skin::CheckSkin(base + "skin.xml");
  for (const skin::CheckFinding& f : check.findings) {
    const std::string file = f.file.starts_with(base) ? f.file.substr(base.size()) : f.file;
    (f.severity == skin::CheckFinding::Severity::Error ? *errors : *warnings)
        .push_back(file + ": " + f.message);
  }
}

// The program whose checker's findings a state holds.
constexpr const char* kChecker = "tavrel-skindb " TAVREL_SKINDB_VERSION;

struct CatalogueSkinEntry {
  PublishedSkin published;
  skin::ParsedSkin parsed;
  std::vector<std::int32_t> categories;
};

std::string Catalogue(std::int64_t dt,
                      const std::vector<std::pair<std::int32_t, std::string>>& cats,
                      const std::vector<CatalogueSkinEntry>& skins) {
  // No blanks between elements: the browser finds elements by position.
  std::string x = "<?xml version=\"1.0\"?>\r\n";
  x += "<skindb dt=\"" + std::to_string(dt) + "\"><categories>";
  for (const auto& [id, name] : cats)
    x += "<category id=\"" + std::to_string(id) + "\">" + CatalogueText(name) + "</category>";
  x += "</categories><skins>";
  for (const auto& s : skins) {
    std::string list;
    for (auto c : s.categories) list += std::to_string(c) + ",";
    x += "<skin id=\"" + std::to_string(s.published.id) + "\" categories=\"" + list + "\" date=\"" +
         std::to_string(s.published.date) + "\">";
    x += "<name>" + CatalogueText(s.parsed.name) + "</name>";
    x += "<author>" + CatalogueText(s.parsed.author) + "</author>";
    x += "<version>" + CatalogueText(s.parsed.version) + "</version>";
    x += "<folder>" + CatalogueText(s.published.folder) + "</folder>";
    x += "<files scs=\"" + CatalogueAttribute(s.published.screenshot) + "\" scb=\"" +
         CatalogueAttribute(s.published.screenshot) + "\" zip=\"" +
         CatalogueAttribute(s.published.archive) + "\"/>";
    x += "</skin>";
  }
  x += "</skins></skindb>\r\n";
  return x;
}

// Removes files this program made earlier ("ID-HASH.ext") that the new
// catalogue no longer names; anything else in the folder stays. Only after
// the catalogue and the pages that named them were replaced.
void RemoveStale(const fs::path& folder, const std::set<std::string>& keep) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto dash = name.find('-');
    const bool ours = dash != std::string::npos && dash > 0 &&
                      name.find_first_not_of("0123456789") == dash &&
                      (name.ends_with(".png") || name.ends_with(".zip"));
    if (ours && !keep.count(name) && it->symlink_status(ec).type() == fs::file_type::regular)
      fs::remove(it->path(), ec);
  }
  os::SyncFolder(folder.string() + "/");
}

// The files and folders of OUT_DIR the build reads and writes. Each must be
// what the build makes of it (a regular file, a folder), not a link or a
// special file: a link would have the build write over the file it leads
// to, and a FIFO would hold it for ever.
constexpr const char* kLockFile = ".tavrel-skindb-lock";
constexpr const char* kDateFile = "getskindbdate.php";
constexpr const char* kOwnFiles[] = {kCatalogueName, kDateFile, kStateFile, kLockFile};
constexpr const char* kOwnFolders[] = {"scsmall", "skinzip", "category", "skin", "views"};

// Why the entry at `path` is not what the build may use ("" when it is, or
// nothing is there).
std::string NotOurKind(const fs::path& path, bool folder) {
  std::error_code ec;
  const fs::file_type type = fs::symlink_status(path, ec).type();
  if (type == fs::file_type::not_found || (ec && type == fs::file_type::none)) return {};
  if (type == fs::file_type::symlink) return "is a link; the build writes nothing through a link";
  if (folder && type != fs::file_type::directory) return "is not a folder";
  if (!folder && type != fs::file_type::regular) return "is not a regular file";
  return {};
}

// Makes OUT_DIR's folders and takes its lock: one build at a time per
// OUT_DIR, since a second one would interleave its files. The lock is held
// while the object lives.
class OutputLock {
 public:
  bool Take(const fs::path& out, const std::string& outDir, std::string* error) {
    for (const char* name : kOwnFiles)
      if (const std::string why = NotOurKind(out / name, false); !why.empty())
        return Fail(error, (out / name).string() + ": " + why);
    for (const char* name : kOwnFolders)
      if (const std::string why = NotOurKind(out / name, true); !why.empty())
        return Fail(error, (out / name).string() + ": " + why);
    std::error_code ec;
    const bool made = !fs::is_directory(out, ec);
    fs::create_directories(out / "scsmall", ec);
    fs::create_directories(out / "skinzip", ec);
    if (!fs::is_directory(out / "scsmall", ec) || !fs::is_directory(out / "skinzip", ec))
      return Fail(error, outDir + ": cannot be created");
    // New folders are flushed into their parents, as new files are.
    os::SyncFolder(out.string() + "/");
    if (made) os::SyncFolder(out.parent_path().string() + "/");
    fd_ = ::open((out / kLockFile).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                 0644);
    struct stat info;
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
      return Fail(error, (out / kLockFile).string() + ": cannot be opened as the build's lock");
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
      return Fail(error, outDir + ": another build is running there");
    // Holding the lock, every temporary file of ours in OUT_DIR is a killed
    // build's: they go now, whether or not this build writes anything.
    os::RemoveStaleTempFiles(out.string() + "/");
    for (const char* name : kOwnFolders) os::RemoveStaleTempFiles((out / name).string() + "/");
    return true;
  }
  ~OutputLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  static bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
  }
  int fd_ = -1;
};

using CategoryList = std::vector<std::pair<std::int32_t, std::string>>;

// Category ids stay what they were in the last build; new names get new ones.
CategoryList AssignCategoryIds(const SkinSources& sources, const State& old, State& next) {
  CategoryList categories;
  for (const auto& name : sources.categories) {
    auto it = old.categoryIds.find(name);
    const std::int32_t id = it != old.categoryIds.end() ? it->second : next.nextCategory++;
    next.categoryIds[name] = id;
    categories.emplace_back(id, name);
  }
  return categories;
}

// What publishing one skin needs of the build.
struct Build {
  fs::path root, out;
  fs::path canonicalRoot;  // SKINS_DIR with its links resolved
  const State& old;
  State& next;
  std::int64_t now;
  BuildSummary* summary;
  bool allowErrors = false;
  // The first write the file system refused ("FILE: why"): the build stops
  // there, keeping the previous catalogue and every published file.
  std::string writeFailure;
  // The screenshots and archives this run made, removed when it stops.
  std::vector<fs::path> made;
  std::mutex writes;  // for the two above, written by several threads
};

// Where a skin's publishing ended.
enum class Published { Yes, LeftOut, WriteFailed };

// Writes a file of the build; a failure is the file system's (a full disk,
// a file-size limit) and stops the build. Safe on several threads at once.
bool WriteBuildFile(Build& b, const fs::path& path, std::span<const std::uint8_t> data) {
  std::error_code ec;
  const bool existed = fs::exists(fs::symlink_status(path, ec));
  std::string why;
  const bool written = os::WriteFileAtomic(path.string(), data, &why);
  const std::lock_guard lock(b.writes);
  if (!written) {
    if (b.writeFailure.empty()) b.writeFailure = why;
    return false;
  }
  if (!existed) b.made.push_back(path);
  return true;
}

// The id a skin folder gets: the one it had in the last build, or before it
// left, else a new one.
std::int32_t SkinId(Build& b, const std::string& folder) {
  if (auto it = b.old.skins.find(folder); it != b.old.skins.end()) return it->second.id;
  if (auto it = b.old.left.find(folder); it != b.old.left.end()) return it->second.id;
  return b.next.nextSkin++;
}

// What examining a skin found: whether it may be published (else *why, a
// line per reason), the checker's errors of a skin published all the same
// and its warnings, and for one that may be, its skin.xml, content hash and
// its files' stamps.
struct Examined {
  bool ok = false;
  std::vector<std::string> why, errors, warnings;
  skin::ParsedSkin parsed;
  std::string hash, stamps;
};

// Checks and hashes the skin of `source`. When its files' stamps are those
// the state recorded for it (and the same program checked it), the hash and
// the checker's findings are the state's and nothing but skin.xml is read.
// Reads the build only, so skins are examined on several threads at once.
Examined Examine(const Build& b, const SourceSkin& source) {
  Examined x;
  const fs::path folder = b.root / source.folder;
  std::optional<skin::ParsedSkin> parsed;
  x.why = LinkRefusals(b.canonicalRoot, folder, &parsed);
  if (!x.why.empty()) return x;
  // The stamps come before any other reading: a file changed while it is
  // read shows as changed to the next build.
  if (parsed) x.stamps = SkinStamps(folder, *parsed, b.now);
  const auto previous = b.old.skins.find(source.folder);
  const bool unchanged = !x.stamps.empty() && previous != b.old.skins.end() &&
                         previous->second.stamps == x.stamps && b.old.checker == kChecker;
  std::string reason;
  if (unchanged) {
    x.errors = previous->second.errors;
    x.warnings = previous->second.warnings;
    x.hash = previous->second.hash;
    x.parsed = *parsed;
  } else {
    CheckFindings(folder, &x.errors, &x.warnings);
    if (x.errors.empty() || b.allowErrors) x.hash = ContentHash(folder, &x.parsed, &reason);
  }
  if (!x.errors.empty() && !b.allowErrors) {
    std::swap(x.why, x.errors);
    return x;
  }
  if (x.hash.empty()) {
    // The checker's errors, when it found any, say best why it failed.
    std::swap(x.why, x.errors);
    if (x.why.empty()) x.why.push_back(reason);
    return x;
  }
  x.ok = true;
  return x;
}

// Gives an examined skin its id (kept from the last build) and the names of
// its screenshot and archive: the published ones when its content is the
// same, else new ones. True when the files are to be made.
bool NameFiles(Build& b, const SourceSkin& source, const Examined& x, PublishedSkin& p) {
  std::error_code ec;
  auto previous = b.old.skins.find(source.folder);
  p.id = SkinId(b, source.folder);
  p.folder = source.folder;
  p.hash = x.hash;
  p.stamps = x.stamps;
  p.errors = x.errors;
  p.warnings = x.warnings;
  const bool same = previous != b.old.skins.end() && previous->second.hash == x.hash &&
                    fs::is_regular_file(b.out / "scsmall" / previous->second.screenshot, ec) &&
                    fs::is_regular_file(b.out / "skinzip" / previous->second.archive, ec);
  if (same) {
    p.screenshot = previous->second.screenshot;
    p.archive = previous->second.archive;
    p.date = previous->second.date;
    return false;
  }
  const std::string stem = std::to_string(p.id) + "-" + x.hash;
  p.screenshot = stem + ".png";
  p.archive = stem + ".zip";
  p.date = b.now;
  return true;
}

// Compresses and packs a skin whose screenshot is drawn (`shot`), and
// writes both files named in `p`. LeftOut with *why when the skin cannot be
// packed; WriteFailed when its files cannot be written (b.writeFailure says
// why). Runs on any thread, several skins at once.
Published PackAndWrite(Build& b, const SourceSkin& source, const PublishedSkin& p,
                       const image::Image& shot, std::string* why) {
  const fs::path folder = b.root / source.folder;
  std::vector<std::uint8_t> png, zip;
  if (!image::EncodePng24(shot, png, why)) return Published::LeftOut;
  if (!skindb::PackSkinArchive((folder / "skin.xml").string(), zip, why)) return Published::LeftOut;
  if (!WriteBuildFile(b, b.out / "scsmall" / p.screenshot, png) ||
      !WriteBuildFile(b, b.out / "skinzip" / p.archive, zip))
    return Published::WriteFailed;
  return Published::Yes;
}

// The ids of skin folders that were published and are not now, kept for
// kKeepLeftIdBuilds builds.
void KeepLeftIds(const State& old, State& next) {
  for (const auto& [folder, skin] : old.skins)
    if (!next.skins.count(folder)) next.left[folder] = {skin.id, 1};
  for (const auto& [folder, left] : old.left)
    if (!next.skins.count(folder) && !next.left.count(folder) && left.builds < kKeepLeftIdBuilds)
      next.left[folder] = {left.id, left.builds + 1};
}

// The state of the last build; one that is not ours is moved aside (and
// the build starts afresh) rather than written over.
bool ReadState(const fs::path& file, State* state, std::string* error) {
  std::string why;
  switch (LoadState(file, state, &why)) {
    case StateRead::Read:
    case StateRead::Missing: return true;
    case StateRead::Failed:
      if (error) *error = why;
      return false;
    case StateRead::NotOurs: break;
  }
  std::string movedTo;
  if (!os::MoveAside(file.string(), &movedTo, error)) return false;
  os::CommandWarning(kBuildWho, TerminalText(file.string()) +
                                    ": not a build state of this program; moved aside to " +
                                    TerminalText(movedTo) + ", and every skin gets a new id");
  return true;
}

// SKINS_DIR holding a skin.xml of its own is one skin given where a folder
// of skins belongs: an error when nothing else is there to publish (an
// empty catalogue would replace what OUT_DIR serves), else a warning that
// its own skin is not published.
bool CheckNotOneSkin(const std::string& skinsDir, const SkinSources& sources, std::string* error) {
  std::error_code ec;
  if (!fs::exists(fs::path(skinsDir) / "skin.xml", ec)) return true;
  if (sources.skins.empty()) {
    if (error)
      *error = skinsDir +
               ": is one skin (it holds skin.xml), not a folder of skin folders; give the folder "
               "that holds it";
    return false;
  }
  os::CommandWarning(kBuildWho, TerminalText(skinsDir) +
                                    ": its own skin.xml is not published, only the skin folders "
                                    "in it");
  return true;
}

// Writes the catalogue and its date stamp when the catalogue changed, and
// the build state; false with *error when a write fails, *switched telling
// whether the new catalogue was written (it names the new files then).
bool WriteCatalogue(Build& b, const CategoryList& categories,
                    const std::vector<CatalogueSkinEntry>& entries, const std::string& outDir,
                    bool* switched, std::string* error) {
  std::error_code ec;
  // The catalogue without its date decides whether anything changed.
  const std::string body = Catalogue(0, categories, entries);
  // What no client would read is not published: the previous catalogue
  // stays, and with it every file it names.
  if (body.size() > os::kMaxCatalogueBytes) {
    if (error)
      *error = outDir + ": the catalogue would be " + std::to_string(body.size()) +
               " bytes, more than the " + std::to_string(os::kMaxCatalogueBytes >> 20) +
               " MiB clients read; the previous one is kept";
    return false;
  }
  b.next.signature = Hex(HashName(text::kFnv1aOffset, body), 16);
  const bool haveCatalogue =
      fs::is_regular_file(b.out / kCatalogueName, ec) && fs::is_regular_file(b.out / kDateFile, ec);
  BuildSummary* summary = b.summary;
  summary->catalogueChanged = !haveCatalogue || b.next.signature != b.old.signature;
  b.next.dateStamp =
      summary->catalogueChanged ? std::max(b.now, b.old.dateStamp + 1) : b.old.dateStamp;
  summary->dateStamp = b.next.dateStamp;
  summary->published = static_cast<int>(entries.size());
  std::string why;
  // An unchanged catalogue already names every file of this build.
  *switched = !summary->catalogueChanged;
  if (summary->catalogueChanged) {
    const std::string dateText = std::to_string(b.next.dateStamp) + "\n" + kCatalogueName;
    *switched = os::WriteFileAtomic((b.out / kCatalogueName).string(),
                                    Catalogue(b.next.dateStamp, categories, entries), &why);
    if (!*switched || !os::WriteFileAtomic((b.out / kDateFile).string(), dateText, &why)) {
      if (error) *error = outDir + ": the catalogue cannot be written: " + why;
      return false;
    }
  }
  if (!os::WriteFileAtomic((b.out / kStateFile).string(), FormatState(b.next), &why)) {
    if (error) *error = outDir + ": the build state cannot be written: " + why;
    return false;
  }
  return true;
}

// Caps the texts the build publishes of a skin (name, author, version) at
// what the skin database's clients keep of them, far more than a handheld's
// screen shows: one skin's texts of megabytes made a catalogue no client
// reads and pages of tens of megabytes. Each cut is a warning.
void CapPublishedTexts(skin::ParsedSkin& parsed, std::vector<std::string>* warnings) {
  for (auto [what, text] : {std::pair<const char*, std::string*>{"name", &parsed.name},
                            {"author", &parsed.author},
                            {"version", &parsed.version}}) {
    if (text->size() <= kMaxPublishedTextBytes) continue;
    const std::size_t had = text->size();
    text::CutToCharacter(*text, kMaxPublishedTextBytes);
    warnings->push_back("skin.xml: the " + std::string(what) + " is " + std::to_string(had) +
                        " bytes long; published cut to " + std::to_string(text->size()));
  }
}

// A published skin as the gallery shows it.
GallerySkin GalleryEntry(const CatalogueSkinEntry& e, std::vector<std::string> errors,
                         std::vector<std::string> warnings) {
  const PublishedSkin& p = e.published;
  return {.id = p.id,
          .name = e.parsed.name,
          .author = e.parsed.author,
          .version = e.parsed.version,
          .folder = p.folder,
          .hash = p.hash,
          .screenshot = p.screenshot,
          .archive = p.archive,
          .date = p.date,
          .categories = e.categories,
          .errors = std::move(errors),
          .warnings = std::move(warnings)};
}

}  // namespace

// Ends a build that cannot go on before its catalogue is switched: the
// screenshots and archives it made go, and everything published stays.
bool StopBuild(Build& b, const std::string& why, std::string* error) {
  std::error_code ec;
  for (const fs::path& path : b.made) fs::remove(path, ec);
  for (const char* folder : {"scsmall", "skinzip"}) os::SyncFolder((b.out / folder).string() + "/");
  if (error)
    *error = why + " The build stopped; the previous catalogue and every published file are kept.";
  return false;
}

bool BuildSkinDatabase(const std::string& skinsDir, const std::string& outDir,
                       BuildSummary* summary, std::string* error, const BuildOptions& options) {
  SkinSources sources;
  if (!FindSkinSources(skinsDir, &sources, error)) return false;
  if (!CheckNotOneSkin(skinsDir, sources, error)) return false;
  for (const auto& p : sources.problems) os::CommandWarning(kBuildWho, TerminalText(p));
  const fs::path out(outDir);
  OutputLock lock;
  if (!lock.Take(out, outDir, error)) return false;
  State old;
  if (!ReadState(out / kStateFile, &old, error)) return false;
  State next;
  next.checker = kChecker;
  next.nextCategory = old.nextCategory;
  next.nextSkin = old.nextSkin;
  Build build{.root = skinsDir,
              .out = out,
              .canonicalRoot = sources.canonicalRoot,
              .old = old,
              .next = next,
              .now = static_cast<std::int64_t>(std::time(nullptr)),
              .summary = summary,
              .allowErrors = options.allowErrors,
              .writeFailure = {},
              .made = {},
              .writes = {}};
  const CategoryList categories = AssignCategoryIds(sources, old, next);

  // 1. The new screenshots and archives, beside the published ones.
  std::vector<CatalogueSkinEntry> entries;
  GalleryData gallery;
  for (const auto& [id, name] : categories) gallery.categories.push_back({id, name});
  std::set<std::string> screenshots, archives;
  // Each skin is examined (checked and hashed) and its files made on every
  // core; ids and names are given in between, in the skins' order, so they
  // do not depend on which thread came first.
  const std::vector<SourceSkin>& skins = sources.skins;
  std::vector<Examined> examined(skins.size());
  os::ParallelFor(skins.size(), [&](std::size_t i) {
    if (!os::Interrupted()) examined[i] = Examine(build, skins[i]);
  });
  if (os::Interrupted()) return StopBuild(build, os::InterruptText(), error);
  std::vector<CatalogueSkinEntry> candidates(skins.size());
  std::vector<std::size_t> toMake;
  for (std::size_t i = 0; i < skins.size(); ++i)
    if (examined[i].ok && NameFiles(build, skins[i], examined[i], candidates[i].published))
      toMake.push_back(i);
  std::vector<Published> published(skins.size(), Published::Yes);
  std::vector<std::string> reasons(skins.size());
  for (std::size_t i = 0; i < skins.size(); ++i)
    if (!examined[i].ok) published[i] = Published::LeftOut;
  std::optional<BuildProgress> progress(std::in_place, skins.size());
  std::mutex progressLock;
  // Drawing works on the one loaded skin, so this thread draws each
  // screenshot in turn and hands it on; compressing, packing and writing
  // run on the other cores meanwhile.
  std::atomic<bool> stop{false};
  std::vector<char> done(skins.size(), 0);
  std::size_t shown = 0;
  const auto finished = [&](std::size_t i) {  // progress in the skins' order
    const std::lock_guard hold(progressLock);
    done[i] = 1;
    for (; shown < skins.size() && done[shown]; ++shown) progress->SkinDone(skins[shown].folder);
  };
  for (std::size_t i = 0; i < skins.size(); ++i)
    if (!examined[i].ok || !std::binary_search(toMake.begin(), toMake.end(), i)) finished(i);
  {
    os::WorkQueue work;
    for (std::size_t i : toMake) {
      if (stop.load(std::memory_order_relaxed) || os::Interrupted()) break;
      const std::string xml = (build.root / skins[i].folder / "skin.xml").string();
      auto shot = std::make_shared<image::Image>();
      if (!RenderSkinScreenshot(xml, shot.get(), &reasons[i])) {
        published[i] = Published::LeftOut;
        finished(i);
        continue;
      }
      work.Add([&, i, shot] {
        published[i] = PackAndWrite(build, skins[i], candidates[i].published, *shot, &reasons[i]);
        if (published[i] == Published::WriteFailed) stop.store(true, std::memory_order_relaxed);
        finished(i);
      });
    }
    work.Finish();
  }
  if (stop.load() || os::Interrupted()) {
    progress.reset();
    return StopBuild(build, stop.load() ? build.writeFailure : os::InterruptText(), error);
  }
  for (std::size_t i : toMake)
    if (published[i] == Published::Yes) ++summary->rebuilt;

  for (std::size_t i = 0; i < skins.size(); ++i) {
    const SourceSkin& source = skins[i];
    Examined& x = examined[i];
    if (published[i] == Published::LeftOut) {
      if (x.ok) {  // it could not be drawn or packed
        x.why = std::move(x.errors);
        if (x.why.empty()) x.why.push_back(reasons[i]);
      }
      summary->leftOut.push_back({source.folder, x.why});
      ++summary->broken;
      continue;
    }
    CatalogueSkinEntry& e = candidates[i];
    e.parsed = x.parsed;
    CapPublishedTexts(e.parsed, &x.warnings);
    if (!x.errors.empty()) summary->withErrors.push_back({source.folder, x.errors});
    if (!x.warnings.empty()) summary->warned.push_back({source.folder, x.warnings});
    for (const auto& c : source.categories) {
      const auto id = next.categoryIds.find(c);
      e.categories.push_back(id != next.categoryIds.end() ? id->second : 0);
    }
    screenshots.insert(e.published.screenshot);
    archives.insert(e.published.archive);
    next.skins[source.folder] = e.published;
    gallery.skins.push_back(GalleryEntry(e, std::move(x.errors), std::move(x.warnings)));
    entries.push_back(std::move(e));
  }
  progress.reset();  // the line is cleared before anything else is said
  KeepLeftIds(old, next);

  // 2. The gallery's new pictures.
  summary->gallery = options.gallery;
  GalleryKeep keep;
  GalleryReport& report = summary->galleryReport;
  if (options.gallery) {
    WriteGalleryPictures(out, build.root, gallery, &keep, &report);
    if (!report.writeFailure.empty()) return StopBuild(build, report.writeFailure, error);
  }
  if (os::Interrupted()) return StopBuild(build, os::InterruptText(), error);

  // 3. The switch: the catalogue, its date stamp and the state.
  bool switched = false;
  if (!WriteCatalogue(build, categories, entries, outDir, &switched, error)) {
    // Once the catalogue names the new files they stay, and so do the old.
    if (!switched) StopBuild(build, *error, error);
    return false;
  }
  // 4. The pages, which now link the new files.
  if (options.gallery) WriteGalleryPages(out, gallery, &keep, &report);
  // 5. Last, what nothing links any more, unless a page could not be
  // written (an old page may still link an old file then).
  // Pages go before the files they linked.
  if (!report.writeFailure.empty()) return true;
  if (options.gallery)
    RemoveGalleryPagesLeft(out, keep, &report);
  else
    RemoveGallery(out, &report);
  RemoveStale(out / "scsmall", screenshots);
  RemoveStale(out / "skinzip", archives);
  if (options.gallery) RemoveGalleryPicturesLeft(out, keep, &report);
  return true;
}

}  // namespace skindbserver
