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
#include <filesystem>
#include <string>
#include <vector>

#include "server/publish/gallery_pages.h"

namespace skindbserver {

struct GalleryReport {
  int written = 0;                    // pages, pictures, style sheet and script written
  int removed = 0;                    // files of skins or pages that left
  std::vector<std::string> problems;  // "FILE: why", files the gallery could not write
};

// Writes the gallery for `data` (the skins as published, in catalogue
// order); `skinsRoot` is SKINS_DIR, where each skin's folder is. Fills
// GallerySkin::archiveBytes from skinzip/.
void WriteGallery(const std::filesystem::path& out, const std::filesystem::path& skinsRoot,
                  GalleryData& data, GalleryReport* report);

// Removes a gallery an earlier build wrote (only the files with its names
// and, for pages, its mark), for a build without the gallery.
void RemoveGallery(const std::filesystem::path& out, GalleryReport* report);

}  // namespace skindbserver
