#include "server/publish/publish.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "os/command_messages.h"
#include "os/file_io.h"
#include "server/publish/build_state.h"
#include "server/publish/build_summary.h"
#include "server/publish/catalogue_text.h"
#include "server/publish/skin_screenshot.h"
#include "server/publish/skin_sources.h"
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
// through a link or "..", and nothing there is read. Otherwise the skin
// checker's errors go to *errors and its warnings to *warnings.
std::vector<std::string> Refusals(const fs::path& root, const fs::path& folder,
                                  std::vector<std::string>* errors,
                                  std::vector<std::string>* warnings) {
  const std::string base = folder.string() + "/";
  if (const std::string to = LinkOutOf(root, folder); !to.empty())
    return {"the folder leads out of the skins folder (to " + to + ")"};
  if (const std::string to = LinkOutOf(root, base + "skin.xml"); !to.empty())
    return {"skin.xml: leads out of the skins folder (to " + to + ")"};
  std::vector<std::string> refusals;
  std::vector<std::uint8_t> bytes;
  if (ReadSmallFile(base + "skin.xml", bytes))
    if (const auto parsed = skin::ParseSkinXml(bytes))
      for (const std::string& name : BitmapNames(*parsed)) {
        const std::string to = name.empty() ? std::string() : LinkOutOf(root, base + name);
        const std::string line = name + ": leads out of the skins folder (to " + to + ")";
        if (!to.empty() && std::find(refusals.begin(), refusals.end(), line) == refusals.end())
          refusals.push_back(line);
      }
  if (!refusals.empty()) return refusals;
  const skin::CheckResult check = skin::CheckSkin(base + "skin.xml");
  for (const skin::CheckFinding& f : check.findings) {
    const std::string file = f.file.starts_with(base) ? f.file.substr(base.size()) : f.file;
    (f.severity == skin::CheckFinding::Severity::Error ? *errors : *warnings)
        .push_back(file + ": " + f.message);
  }
  return {};
}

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
// catalogue no longer names; anything else in the folder stays.
void RemoveStale(const fs::path& folder, const std::set<std::string>& keep) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto dash = name.find('-');
    const bool ours = dash != std::string::npos && dash > 0 &&
                      name.find_first_not_of("0123456789") == dash &&
                      (name.ends_with(".png") || name.ends_with(".zip"));
    if (ours && !keep.count(name) && it->is_regular_file(ec)) fs::remove(it->path(), ec);
  }
}

// Makes OUT_DIR's folders and takes its lock: one build at a time per
// OUT_DIR, since a second one would interleave its files. The lock is held
// while the object lives.
class OutputLock {
 public:
  bool Take(const fs::path& out, const std::string& outDir, std::string* error) {
    std::error_code ec;
    fs::create_directories(out / "scsmall", ec);
    fs::create_directories(out / "skinzip", ec);
    if (!fs::is_directory(out / "scsmall", ec) || !fs::is_directory(out / "skinzip", ec)) {
      if (error) *error = outDir + ": cannot be created";
      return false;
    }
    fd_ = ::open((out / ".tavrel-skindb-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (error) *error = outDir + ": another build is running there";
      return false;
    }
    return true;
  }
  ~OutputLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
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
};

// Publishes a skin that passed its checks into `e`: its id (kept from the
// last build), and its screenshot and archive, redone only when its content
// changed. False with *why when the skin is left out after all.
bool PublishCheckedSkin(Build& b, const SourceSkin& source, CatalogueSkinEntry& e,
                        std::string* why) {
  const fs::path folder = b.root / source.folder;
  const std::string hash = ContentHash(folder, &e.parsed, why);
  if (hash.empty()) return false;
  std::error_code ec;
  auto previous = b.old.skins.find(source.folder);
  PublishedSkin& p = e.published;
  p.id = previous != b.old.skins.end() ? previous->second.id : b.next.nextSkin++;
  p.folder = source.folder;
  p.hash = hash;
  const bool same = previous != b.old.skins.end() && previous->second.hash == hash &&
                    fs::is_regular_file(b.out / "scsmall" / previous->second.screenshot, ec) &&
                    fs::is_regular_file(b.out / "skinzip" / previous->second.archive, ec);
  if (same) {
    p.screenshot = previous->second.screenshot;
    p.archive = previous->second.archive;
    p.date = previous->second.date;
    return true;
  }
  const std::string stem = std::to_string(p.id) + "-" + hash;
  p.screenshot = stem + ".png";
  p.archive = stem + ".zip";
  p.date = b.now;
  image::Image shot;
  if (!RenderSkinScreenshot((folder / "skin.xml").string(), &shot, why)) return false;
  std::vector<std::uint8_t> png;
  if (!image::EncodePng24(shot, png, why) ||
      !os::WriteFileAtomic((b.out / "scsmall" / p.screenshot).string(), png)) {
    *why = "the screenshot cannot be written";
    return false;
  }
  if (!skindb::WriteSkinArchive((folder / "skin.xml").string(),
                                (b.out / "skinzip" / p.archive).string(), why)) {
    fs::remove(b.out / "scsmall" / p.screenshot, ec);
    return false;
  }
  ++b.summary->rebuilt;
  return true;
}

// Checks the skin of `source` and publishes it into `e`. False with *why (a
// line per reason) when it is left out; the checker's errors of a skin
// published all the same go to *errors, its warnings to *warnings.
bool PublishSkin(Build& b, const SourceSkin& source, CatalogueSkinEntry& e,
                 std::vector<std::string>* why, std::vector<std::string>* errors,
                 std::vector<std::string>* warnings) {
  *why = Refusals(b.canonicalRoot, b.root / source.folder, errors, warnings);
  if (!why->empty()) return false;
  if (!errors->empty() && !b.allowErrors) {
    std::swap(*why, *errors);
    return false;
  }
  std::string reason;
  if (PublishCheckedSkin(b, source, e, &reason)) return true;
  // The checker's errors, when it found any, say best why it failed.
  std::swap(*why, *errors);
  if (why->empty()) why->push_back(reason);
  return false;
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
// the build state; false with *error when a write fails.
bool WriteCatalogue(Build& b, const CategoryList& categories,
                    const std::vector<CatalogueSkinEntry>& entries, const std::string& outDir,
                    std::string* error) {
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
  const bool haveCatalogue = fs::is_regular_file(b.out / kCatalogueName, ec) &&
                             fs::is_regular_file(b.out / "getskindbdate.php", ec);
  BuildSummary* summary = b.summary;
  summary->catalogueChanged = !haveCatalogue || b.next.signature != b.old.signature;
  b.next.dateStamp =
      summary->catalogueChanged ? std::max(b.now, b.old.dateStamp + 1) : b.old.dateStamp;
  summary->dateStamp = b.next.dateStamp;
  summary->published = static_cast<int>(entries.size());
  if (summary->catalogueChanged) {
    const std::string dateText = std::to_string(b.next.dateStamp) + "\n" + kCatalogueName;
    if (!os::WriteFileAtomic((b.out / kCatalogueName).string(),
                             Catalogue(b.next.dateStamp, categories, entries)) ||
        !os::WriteFileAtomic((b.out / "getskindbdate.php").string(), dateText)) {
      if (error) *error = outDir + ": the catalogue cannot be written";
      return false;
    }
  }
  if (!os::WriteFileAtomic((b.out / kStateFile).string(), FormatState(b.next))) {
    if (error) *error = outDir + ": the build state cannot be written";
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

bool BuildSkinDatabase(const std::string& skinsDir, const std::string& outDir,
                       BuildSummary* summary, std::string* error, const BuildOptions& options) {
  SkinSources sources;
  if (!FindSkinSources(skinsDir, &sources, error)) return false;
  if (!CheckNotOneSkin(skinsDir, sources, error)) return false;
  for (const auto& p : sources.problems) os::CommandWarning(kBuildWho, TerminalText(p));
  const fs::path out(outDir);
  OutputLock lock;
  if (!lock.Take(out, outDir, error)) return false;
  const State old = LoadState(out / kStateFile);
  State next;
  next.nextCategory = old.nextCategory;
  next.nextSkin = old.nextSkin;
  Build build{.root = skinsDir,
              .out = out,
              .canonicalRoot = sources.canonicalRoot,
              .old = old,
              .next = next,
              .now = static_cast<std::int64_t>(std::time(nullptr)),
              .summary = summary,
              .allowErrors = options.allowErrors};
  const CategoryList categories = AssignCategoryIds(sources, old, next);

  std::vector<CatalogueSkinEntry> entries;
  GalleryData gallery;
  for (const auto& [id, name] : categories) gallery.categories.push_back({id, name});
  std::set<std::string> screenshots, archives;
  std::optional<BuildProgress> progress(std::in_place, sources.skins.size());
  for (const SourceSkin& source : sources.skins) {
    CatalogueSkinEntry e;
    std::vector<std::string> why, errors, warnings;
    const bool published = PublishSkin(build, source, e, &why, &errors, &warnings);
    if (published) CapPublishedTexts(e.parsed, &warnings);
    progress->SkinDone(source.folder);
    if (!errors.empty() && published) summary->withErrors.push_back({source.folder, errors});
    if (!warnings.empty() && published) summary->warned.push_back({source.folder, warnings});
    if (!published) {
      summary->leftOut.push_back({source.folder, why});
      ++summary->broken;
      continue;
    }
    for (const auto& c : source.categories) {
      const auto id = next.categoryIds.find(c);
      e.categories.push_back(id != next.categoryIds.end() ? id->second : 0);
    }
    screenshots.insert(e.published.screenshot);
    archives.insert(e.published.archive);
    next.skins[source.folder] = e.published;
    gallery.skins.push_back(GalleryEntry(e, std::move(errors), std::move(warnings)));
    entries.push_back(std::move(e));
  }
  progress.reset();  // the line is cleared before anything else is said

  if (!WriteCatalogue(build, categories, entries, outDir, error)) return false;
  RemoveStale(out / "scsmall", screenshots);
  RemoveStale(out / "skinzip", archives);
  summary->gallery = options.gallery;
  if (options.gallery)
    WriteGallery(out, build.root, gallery, &summary->galleryReport);
  else
    RemoveGallery(out, &summary->galleryReport);
  return true;
}

}  // namespace skindbserver
