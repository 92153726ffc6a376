#include "server/publish/gallery.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>

#include "image/image.h"
#include "os/file_io.h"
#include "os/parallel_for.h"
#include "os/work_queue.h"
#include "server/publish/skin_views.h"
#include "skindb/paging.h"

namespace skindbserver {

namespace fs = std::filesystem;

namespace {

// Pages are small; a larger file at a page's name is not ours.
constexpr std::size_t kMaxPageBytes = 4 * 1024 * 1024;

// The gallery's file names in each of its folders, as this build writes them.
const std::regex kCategoryPage("[0-9]+(-[0-9]+)?\\.html");
const std::regex kSkinPage("[0-9]+\\.html");
const std::regex kPicture("[0-9]+-[0-9a-f]+-(overview|menu|rom|file|cheat|misc|actcheat)\\.png");

bool Regular(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

// True when the file at `path` carries the gallery's mark near its start.
bool Ours(const fs::path& path, std::vector<std::uint8_t>* bytes) {
  std::vector<std::uint8_t> local;
  std::vector<std::uint8_t>& data = bytes ? *bytes : local;
  if (!Regular(path) || !os::ReadWholeFile(path.string(), data, kMaxPageBytes)) return false;
  const std::string_view head(reinterpret_cast<const char*>(data.data()),
                              std::min<std::size_t>(data.size(), 512));
  return head.find(kGalleryMark) != std::string_view::npos;
}

// Writes `text` to `path` unless the file already holds it; a file there the
// gallery did not write is left alone.
void WriteText(const fs::path& path, const std::string& text, GalleryReport* report) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() != fs::file_type::not_found) {
    std::vector<std::uint8_t> old;
    if (!Ours(path, &old)) {
      report->problems.push_back(path.string() + ": not written by tavrel-skindb, left as it is");
      return;
    }
    if (std::string_view(reinterpret_cast<const char*>(old.data()), old.size()) == text) return;
  }
  std::string why;
  if (!os::WriteFileAtomic(path.string(), text, &why)) {
    report->problems.push_back(path.string() + ": " + why);
    if (report->writeFailure.empty()) report->writeFailure = why;
    return;
  }
  ++report->written;
}

// zlib level 6: a third of level 9's time for files some 3 % larger; the
// pictures are seven whole frames a skin.
constexpr int kPictureLevel = 6;

// The report, written by the threads that compress and write pictures.
struct SharedReport {
  GalleryReport* report;
  std::mutex lock;
  std::atomic<bool> failed{false};  // a write failed: the build stops
};

void WritePicture(const fs::path& path, const image::Image& picture, SharedReport& shared) {
  std::vector<std::uint8_t> png;
  std::string why;
  const bool encoded = image::EncodePng24(picture, png, &why, kPictureLevel);
  const bool written = encoded && os::WriteFileAtomic(path.string(), png, &why);
  const std::lock_guard lock(shared.lock);
  GalleryReport* report = shared.report;
  if (written) {
    ++report->written;
    return;
  }
  report->problems.push_back(path.string() + ": " + why);
  if (encoded && report->writeFailure.empty()) {
    report->writeFailure = why;
    shared.failed = true;
  }
}

// The overview and the six views of `s`, drawn when one of them is missing
// (their names carry the content hash, so present ones are up to date).
// Drawing works on the one loaded skin, so it happens here, in turn; each
// picture is compressed and written by `work`, on another core.
void WritePictures(const fs::path& views, const fs::path& skinXml, const GallerySkin& s,
                   std::set<std::string>& keep, SharedReport& shared, os::WorkQueue& work) {
  std::vector<std::string> names{OverviewImageName(s)};
  for (int view = 1; view <= 6; ++view) names.push_back(ViewImageName(s, view));
  keep.insert(names.begin(), names.end());
  if (std::all_of(names.begin(), names.end(),
                  [&](const std::string& n) { return Regular(views / n); }))
    return;
  auto pictures = std::make_shared<SkinViews>();
  std::string why;
  if (!RenderSkinViews(skinXml.string(), pictures.get(), &why)) {
    const std::lock_guard lock(shared.lock);
    shared.report->problems.push_back(s.folder + ": the views cannot be drawn: " + why);
    return;
  }
  for (int i = 0; i <= 6; ++i)
    work.Add([&shared, pictures, i, path = views / names[static_cast<std::size_t>(i)]] {
      if (shared.failed) return;
      WritePicture(path,
                   i == 0 ? pictures->overview : pictures->views[static_cast<std::size_t>(i - 1)],
                   shared);
    });
}

// Removes the files of `folder` with the gallery's names that `keep` does
// not hold; pages only when they carry the mark.
void RemoveLeft(const fs::path& folder, const std::regex& names, bool pages,
                const std::set<std::string>& keep, GalleryReport* report) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (keep.count(name) || !std::regex_match(name, names) || !Regular(it->path())) continue;
    if (pages && !Ours(it->path(), nullptr)) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) ++report->removed;
  }
}

bool MakeFolder(const fs::path& folder, GalleryReport* report) {
  std::error_code ec;
  if (fs::create_directory(folder, ec)) os::SyncFolder(folder.parent_path().string() + "/");
  if (fs::symlink_status(folder, ec).type() == fs::file_type::directory) return true;
  report->problems.push_back(folder.string() + ": not a folder, so the gallery cannot be written");
  return false;
}

// A page to write: its file and its text.
struct PageText {
  fs::path path;
  std::string text;
};

// The category pages, with where each skin is listed (by skin id).
void CategoryPages(const fs::path& out, const GalleryData& data,
                   std::map<std::int32_t, std::vector<SkinPlace>>& places,
                   std::set<std::string>& keep, std::vector<PageText>& pages) {
  for (const GalleryCategory& c : data.categories) {
    std::vector<const GallerySkin*> members;
    for (const GallerySkin& s : data.skins)
      if (std::find(s.categories.begin(), s.categories.end(), c.id) != s.categories.end())
        members.push_back(&s);
    const int pageCount = std::max(1, skindb::PageCount(static_cast<int>(members.size())));
    for (int page = 1; page <= pageCount; ++page) {
      std::vector<const GallerySkin*> shown;
      for (int i = 0; i < static_cast<int>(members.size()); ++i) {
        if (!skindb::OnPage(i, page)) continue;
        shown.push_back(members[i]);
        places[members[i]->id].push_back({c.id, page});
      }
      keep.insert(CategoryPageName(c.id, page));
      pages.push_back({out / "category" / CategoryPageName(c.id, page),
                       CategoryPage(c, shown, page, pageCount)});
    }
  }
}

}  // namespace

void WriteGalleryPictures(const fs::path& out, const fs::path& skinsRoot, const GalleryData& data,
                          GalleryKeep* keep, GalleryReport* report) {
  for (const char* folder : {"category", "skin", "views"})
    if (!MakeFolder(out / folder, report)) return;
  keep->folders = true;
  SharedReport shared{report, {}, {false}};
  os::WorkQueue work;
  for (const GallerySkin& s : data.skins) {
    if (shared.failed) break;  // the disk refused: the build stops
    WritePictures(out / "views", skinsRoot / s.folder / "skin.xml", s, keep->pictures, shared,
                  work);
  }
  work.Finish();
}

void WriteGalleryPages(const fs::path& out, GalleryData& data, GalleryKeep* keep,
                       GalleryReport* report) {
  if (!keep->folders) return;
  for (GallerySkin& s : data.skins) {
    std::error_code ec;
    const auto size = fs::file_size(out / "skinzip" / s.archive, ec);
    s.archiveBytes = ec ? 0 : size;
  }
  std::map<std::int32_t, std::vector<SkinPlace>> places;
  std::vector<PageText> pages{{out / "gallery.css", GalleryStyleSheet()},
                              {out / "gallery.js", GalleryScript()}};
  CategoryPages(out, data, places, keep->categoryPages, pages);
  for (const GallerySkin& s : data.skins) {
    keep->skinPages.insert(SkinPageName(s.id));
    pages.push_back({out / "skin" / SkinPageName(s.id), SkinPage(data, s, places[s.id])});
  }
  // New pages first: nothing links them yet. Then the pages that are there,
  // which may now link the new ones, and the index, where a reader starts,
  // last. So every page a reader can reach links only files that are there.
  // Within each of the first two groups the pages are written on every core.
  const auto firstThere =
      std::stable_partition(pages.begin(), pages.end(), [](const PageText& page) {
        std::error_code ec;
        return !fs::exists(fs::symlink_status(page.path, ec));
      });
  const auto newPages = static_cast<std::size_t>(firstThere - pages.begin());
  pages.push_back({out / "index.html", IndexPage(data)});
  std::vector<GalleryReport> each(pages.size());
  const auto write = [&](std::size_t i) { WriteText(pages[i].path, pages[i].text, &each[i]); };
  os::ParallelFor(newPages, write);
  os::ParallelFor(pages.size() - 1 - newPages, [&](std::size_t k) { write(newPages + k); });
  write(pages.size() - 1);
  for (GalleryReport& r : each) {
    report->written += r.written;
    report->problems.insert(report->problems.end(), r.problems.begin(), r.problems.end());
    if (report->writeFailure.empty()) report->writeFailure = r.writeFailure;
  }
}

void RemoveGalleryPagesLeft(const fs::path& out, const GalleryKeep& keep, GalleryReport* report) {
  if (!keep.folders) return;
  RemoveLeft(out / "category", kCategoryPage, true, keep.categoryPages, report);
  RemoveLeft(out / "skin", kSkinPage, true, keep.skinPages, report);
  for (const char* folder : {"category", "skin"}) os::SyncFolder((out / folder).string() + "/");
}

void RemoveGalleryPicturesLeft(const fs::path& out, const GalleryKeep& keep,
                               GalleryReport* report) {
  if (!keep.folders) return;
  RemoveLeft(out / "views", kPicture, false, keep.pictures, report);
  os::SyncFolder((out / "views").string() + "/");
}

void RemoveGallery(const fs::path& out, GalleryReport* report) {
  RemoveLeft(out / "category", kCategoryPage, true, {}, report);
  RemoveLeft(out / "skin", kSkinPage, true, {}, report);
  RemoveLeft(out / "views", kPicture, false, {}, report);
  for (const char* name : {"index.html", "gallery.css", "gallery.js"}) {
    std::error_code ec;
    if (Ours(out / name, nullptr) && fs::remove(out / name, ec)) ++report->removed;
  }
  for (const char* folder : {"category", "skin", "views"}) {
    std::error_code ec;
    fs::remove(out / folder, ec);  // only when empty
  }
  os::SyncFolder(out.string() + "/");
}

}  // namespace skindbserver
