#pragma once
// `tavrel-skindb build SKINS_DIR OUT_DIR`: publishes a folder of skins as a
// skin database of plain static files:
//   OUT_DIR/skins.xml            the catalogue
//   OUT_DIR/getskindbdate.php    two lines: the catalogue's date stamp, "skins.xml"
//   OUT_DIR/scsmall/ID-HASH.png  a 150 x 230 screenshot per skin
//   OUT_DIR/skinzip/ID-HASH.zip  the skin's archive (skin.xml and its bitmaps)
//   OUT_DIR/.tavrel-skindb-state ids, content hashes and the date stamp of the last run
// and, unless turned off, a web gallery of the same skins (gallery.h).
// File names carry a hash of the skin's content, because clients never
// refresh a cached screenshot or archive: a changed skin gets new names.
// A re-run redraws and repacks only skins whose content changed and bumps
// the date stamp only when the catalogue changed.
//
// Only skins that load are published: a skin the checker behind `tavrel
// check` finds errors in is left out (unless errors are allowed, when only
// a skin that cannot be drawn or packed is). Nothing is read through a link that
// leads out of SKINS_DIR (links inside it are followed): a skin folder,
// skin.xml or bitmap that does is left out. The texts published of a skin
// (name, author, version) are cut to kMaxPublishedTextBytes, with a warning,
// and a catalogue larger than clients read is not published (an error; the
// previous one stays).
#include <cstdint>
#include <string>
#include <vector>

#include "os/input_limits.h"
#include "server/publish/gallery.h"

namespace skindbserver {

// What a skin database's clients keep of a skin's name, author or version.
inline constexpr std::size_t kMaxPublishedTextBytes = os::kMaxCatalogueNameBytes;

// What the build has to say about one skin folder (relative to SKINS_DIR).
struct SkinReport {
  std::string folder;
  std::vector<std::string> lines;  // "FILE: what is wrong", in the checker's order
};

struct BuildSummary {
  int published = 0;  // skins in the catalogue
  int rebuilt = 0;    // skins whose screenshot and archive were (re)made
  int broken = 0;     // skins left out
  bool catalogueChanged = false;
  std::int64_t dateStamp = 0;
  std::vector<SkinReport> leftOut;     // each skin left out, and why
  std::vector<SkinReport> withErrors;  // published with the checker's errors (allowed)
  std::vector<SkinReport> warned;      // the checker's warnings about published skins
  bool gallery = true;                 // whether the gallery was written (else removed)
  GalleryReport galleryReport;
};

struct BuildOptions {
  // Publish skins the checker finds errors in (a 32-bit bitmap the handheld
  // cannot show) as long as they can be drawn and packed; the summary lists
  // their errors.
  bool allowErrors = false;
  bool gallery = true;  // false: no gallery, and one an earlier build wrote is removed
};

// Runs the build; problems of categories.txt and the progress go to stderr.
// Returns false (with *error) when nothing could be published at all
// (SKINS_DIR unreadable, its categories.txt a link out of it, OUT_DIR not
// writable, a link or special file at one of the build's own names in
// OUT_DIR, a catalogue over os::kMaxCatalogueBytes), and, before OUT_DIR is
// touched, when SKINS_DIR is itself one skin and holds no skin folders.
//
// A write the file system refuses (a full disk, a file-size limit) is no
// reason to leave a skin out: it stops the build, *error naming the file
// and the reason, with the previous catalogue and every published file kept
// (the files this run made are removed). So does SIGINT or SIGTERM noted by
// os::CatchInterrupts. New files are written before the catalogue is
// switched and stale ones removed only after it and the pages were; gallery
// files that cannot be written are listed in summary->galleryReport.problems
// (and keep every stale file in place).
bool BuildSkinDatabase(const std::string& skinsDir, const std::string& outDir,
                       BuildSummary* summary, std::string* error, const BuildOptions& options = {});

}  // namespace skindbserver
