#pragma once
// The web gallery `tavrel-skindb build` writes into OUT_DIR beside the skin
// database, in the build's lock:
//   OUT_DIR/index.html               the categories and the newest skins
//   OUT_DIR/gallery.css, gallery.js  the style sheet and the name filter
//   OUT_DIR/category/ID.html         a category, 20 skins a page (ID-2.html ...)
//   OUT_DIR/skin/ID.html             a skin: overview, six views, findings, ZIP
//   OUT_DIR/views/ID-HASH-*.png      the overview and the six views of a skin
// The pages link to the database's own scsmall/ and skinzip/ files.
//
// It is incremental: a page is written only when its text changed, the
// pictures only when the skin's content did (their names carry its hash),
// and pages and pictures of skins that left are removed. A file at one of
// the gallery's names that the build did not write (no gallery mark, or not
// a regular file) is left alone and reported.
//
// It is written in three steps, so that no page ever links a file that is
// not there, also while the build runs or after it was stopped: the new
// pictures before the catalogue is switched, the pages after it, and the
// files of skins and pages that left last of all (and only when nothing
// failed to be written).
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "server/publish/gallery_pages.h"

namespace skindbserver {

struct GalleryReport {
  int written = 0;                    // pages, pictures, style sheet and script written
  int removed = 0;                    // files of skins or pages that left
  std::vector<std::string> problems;  // "FILE: why", files the gallery could not write
  // The first write the file system refused ("FILE: why"): the build stops.
  std::string writeFailure;
};

// The gallery's files this build keeps (by name, in each folder); what the
// build wrote earlier and these do not name is removed at the end.
struct GalleryKeep {
  std::set<std::string> pictures, categoryPages, skinPages;
  bool folders = false;  // category/, skin/ and views/ are folders of ours
};

// Step 1: the gallery's folders and the pictures of `data` (the skins as
// published, in catalogue order) that are missing; `skinsRoot` is SKINS_DIR,
// where each skin's folder is.
void WriteGalleryPictures(const std::filesystem::path& out, const std::filesystem::path& skinsRoot,
                          const GalleryData& data, GalleryKeep* keep, GalleryReport* report);
// Step 2: the pages whose text changed, the style sheet and the script.
// Fills GallerySkin::archiveBytes from skinzip/.
void WriteGalleryPages(const std::filesystem::path& out, GalleryData& data, GalleryKeep* keep,
                       GalleryReport* report);
// Step 3: the files of the gallery that `keep` does not name: the pages
// first (which link the pictures, screenshots and archives), then the
// pictures.
void RemoveGalleryPagesLeft(const std::filesystem::path& out, const GalleryKeep& keep,
                            GalleryReport* report);
void RemoveGalleryPicturesLeft(const std::filesystem::path& out, const GalleryKeep& keep,
                               GalleryReport* report);

// Removes a gallery an earlier build wrote (only the files with its names
// and, for pages, its mark), for a build without the gallery.
void RemoveGallery(const std::filesystem::path& out, GalleryReport* report);

}  // namespace skindbserver
