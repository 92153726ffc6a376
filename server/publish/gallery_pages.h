#pragma once
// The HTML, CSS and script text of the web gallery that `tavrel-skindb
// build` writes beside the skin database (gallery.h says which files, and
// when). Pages are plain HTML and CSS that work without the script; every
// link is relative, so the folder works under any path of any static host,
// and nothing is fetched from anywhere else.
#include <cstdint>
#include <string>
#include <vector>

namespace skindbserver {

struct GalleryCategory {
  std::int32_t id = 0;
  std::string name;
};

struct GallerySkin {
  std::int32_t id = 0;
  std::string name, author, version, folder;
  std::string hash;                 // content hash: part of every picture's name
  std::string screenshot, archive;  // file names in scsmall/ and skinzip/
  std::int64_t date = 0;            // published, seconds since 1970 (UTC)
  std::uint64_t archiveBytes = 0;
  std::vector<std::int32_t> categories;
  std::vector<std::string> errors;    // the checker's, "FILE: what" (published all the same)
  std::vector<std::string> warnings;  // the checker's, "FILE: what"
};

struct GalleryData {
  std::vector<GalleryCategory> categories;
  std::vector<GallerySkin> skins;  // in catalogue order
};

// The views of a skin page, in the order of the six view buttons.
inline constexpr const char* kViewTitles[] = {"Main Menu",  "Rom View", "File View",
                                              "Cheat View", "Settings", "Act. Cheats"};
inline constexpr const char* kViewSuffixes[] = {"menu", "rom", "file", "cheat", "misc", "actcheat"};

// File names inside the gallery's folders.
std::string CategoryPageName(std::int32_t category, int page);  // "ID.html", "ID-N.html"
std::string SkinPageName(std::int32_t skin);                    // "ID.html"
std::string OverviewImageName(const GallerySkin& s);            // "ID-HASH-overview.png"
std::string ViewImageName(const GallerySkin& s, int view);      // "ID-HASH-menu.png" (view 1..6)

// Where a skin is listed: a category and the page of it that shows the skin.
struct SkinPlace {
  std::int32_t category = 0;
  int page = 1;
};

std::string IndexPage(const GalleryData& data);
// Page `page` (from 1) of `pageCount` of a category, showing `skins`.
std::string CategoryPage(const GalleryCategory& category,
                         const std::vector<const GallerySkin*>& skins, int page, int pageCount);
std::string SkinPage(const GalleryData& data, const GallerySkin& s,
                     const std::vector<SkinPlace>& places);

std::string GalleryStyleSheet();  // gallery.css
std::string GalleryScript();      // gallery.js: filtering by name within a page

// The mark every page and the style sheet and script carry: a file at one of
// the gallery's names without it was not written by the build, and the build
// leaves it alone.
inline constexpr const char* kGalleryMark = "tavrel-skindb gallery";

}  // namespace skindbserver
