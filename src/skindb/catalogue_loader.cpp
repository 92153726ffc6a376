#include "skindb/catalogue_loader.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "os/file_io.h"
#include "os/fs_path.h"
#include "platform/ui.h"
#include "skindb/browser_messages.h"
#include "skindb/browser_state.h"
#include "skindb/browser_window.h"
#include "skindb/cache_folder.h"
#include "skindb/catalogue.h"
#include "skindb/download.h"
#include "skindb/http_client.h"
#include "skindb/page_loader.h"
#include "skindb/resource_url.h"
#include "state/object_ids.h"

namespace skindb {

namespace {

// The catalogue in the file, or nothing with *why naming the file and the
// reason.
std::optional<Catalogue> ReadCatalogueFile(const std::string& path, std::string* why = nullptr) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!os::ReadWholeFile(path, bytes, kMaxCatalogueBytes, &error)) {
    if (why) *why = error;
    return std::nullopt;
  }
  os::Result<Catalogue> catalogue = ParseCatalogue(NormaliseCatalogue(bytes));
  if (!catalogue) {
    if (why) *why = "\"" + path + "\": " + catalogue.why() + ".";
    return std::nullopt;
  }
  return std::move(*catalogue);
}

// The two fields of the date answer: the stamp and the catalogue's name.
struct DateAnswer {
  std::int32_t date = 0;
  std::string resource;
};

DateAnswer SplitDateAnswer(const std::string& answer) {
  DateAnswer out;
  const std::size_t lf = answer.find('\n');
  out.date = DecimalValue(answer.substr(0, lf));
  if (lf != std::string::npos) {
    const std::size_t end = answer.find('\n', lf + 1);
    out.resource =
        answer.substr(lf + 1, end == std::string::npos ? std::string::npos : end - lf - 1);
    // A server that ends its lines with CR LF: the CR is no part of the name.
    while (!out.resource.empty() && (out.resource.back() == '\r' || out.resource.back() == ' '))
      out.resource.pop_back();
  }
  return out;
}

// A cached catalogue that is not ours to read (a link, a special file, a
// file past the catalogue's size) is moved aside with a note, never read,
// written through or over.
void SetAsideIfNotOurs(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path at = os::FsPath(path);
  const fs::file_type type = fs::symlink_status(at, ec).type();
  if (ec || type == fs::file_type::not_found || type == fs::file_type::none) return;
  const bool regular = type == fs::file_type::regular;
  if (regular) {
    const std::uintmax_t size = fs::file_size(at, ec);
    if (ec || size <= kMaxCatalogueBytes) return;
  }
  SetAside(path, type == fs::file_type::symlink ? "it is a link"
                 : regular                      ? "it is larger than a catalogue can be"
                                                : "it is not a regular file");
}

}  // namespace

CatalogueResult RefreshCatalogue(const WindowLink& link, std::string* why) {
  BrowserState& b = TheBrowser();
  const auto wanted = [link] { return StillWanted(link); };
  const auto failed = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return CatalogueResult::DownloadFailed;
  };
  if (!wanted()) return failed("the window was closed");
  if (!EnsureCacheFolder())
    return failed("The cache folder \"" + CacheFolder() + "\" cannot be created.");
  const std::string answer = PostRequest(kDateResource, "", wanted);
  if (!wanted()) return failed("the window was closed");
  const bool unreachable = answer == kErrorResult;
  const DateAnswer server = SplitDateAnswer(unreachable ? std::string() : answer);

  const std::string path = CachedPath(kCatalogueFile);
  SetAsideIfNotOurs(path);
  std::optional<Catalogue> catalogue;
  bool download = true;
  if (IsCached(kCatalogueFile)) {
    catalogue = ReadCatalogueFile(path);
    download = server.date != (catalogue ? catalogue->date : 0);
    // Offline: the cached catalogue is better than none.
    if (unreachable && catalogue) download = false;
  }
  if (download) {
    // The cached catalogue stays until a whole, readable one replaces it: a
    // failing server leaves the user the offline list.
    const std::string dateUrl = ServerBaseUrl() + kDateResource;
    if (unreachable) return failed(dateUrl + ": no connection to the server could be opened.");
    if (server.resource.empty()) return failed(dateUrl + ": the answer names no catalogue file.");
    std::string error;
    std::optional<Catalogue> fresh;
    bool checked = false;
    std::string unreadable;  // why the download is no catalogue, said of the catalogue's name
    const auto readable = [&](const std::string& downloaded, std::string* bad) {
      checked = true;
      fresh = ReadCatalogueFile(downloaded, &unreadable);
      for (std::size_t at; (at = unreadable.find(downloaded)) != std::string::npos;)
        unreadable.replace(at, downloaded.size(), path);
      if (bad) *bad = unreadable;
      return fresh.has_value();
    };
    const bool replaced = DownloadReplacing(
        ResourceUrl(server.resource), path,
        [link](std::int64_t, std::int64_t) { return StillWanted(link); }, readable, &error);
    // The transfer or the storing failed: the cached catalogue stays.
    if (!replaced && !(checked && !fresh)) return failed(error + ".");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    catalogue = replaced ? std::move(fresh) : std::nullopt;
    if (!replaced && why) *why = unreadable;
  }

  b.categories.clear();
  b.skins.clear();
  b.catalogueFromCache = false;
  if (!catalogue) {
    if (why && why->empty()) ReadCatalogueFile(path, why);  // the cached file's reason
    // A cached file that does not read is not trusted again, but kept aside
    // rather than deleted; a good one that was not replaced stays.
    if (IsCached(kCatalogueFile) && !ReadCatalogueFile(path))
      SetAside(path, "it cannot be read as a catalogue");
    return CatalogueResult::Unreadable;
  }
  for (CatalogueCategory& c : catalogue->categories) b.categories.push_back({c.id, c.name});
  b.skins = std::move(catalogue->skins);
  b.catalogueFromCache = unreachable;  // else it was downloaded or confirmed current
  return CatalogueResult::Ready;
}

void RunCatalogueLoader(WindowLink link) {
  BrowserState& b = TheBrowser();
  // A loader that waited for an earlier one may find its window closed.
  if (!StillWanted(link)) return;
  ShowStatus(link, "Loading Skin Infos...");
  std::string why;
  const CatalogueResult result = RefreshCatalogue(link, &why);
  const bool offline = b.catalogueFromCache.load();
  // Closed meanwhile: the lists keep what was read, nothing else is done.
  if (!StillWanted(link)) return;
  if (result == CatalogueResult::DownloadFailed) {
    ShowError(link, "Skin Info could not be downloaded.\r\n\r\n" + why);
    return;
  }
  PostToWindow(link, [offline] {
    ui::ClearListItems(ids::kSkinDbCategoryList);
    ui::ResetIconImages(ids::kSkinDbSkinList, 0, 0);
    UpdateInstallButton();
    ui::SetGadgetText(ids::kSkinDbOfflineNote, offline ? kOfflineNoteText : "");
  });
  b.selectedCategory = -1;
  if (result == CatalogueResult::Unreadable) {
    ShowError(link, "The Skin Info could not be read." + (why.empty() ? "" : "\r\n\r\n" + why));
    return;
  }
  std::vector<CatalogueCategory> categories = b.categories;
  PostToWindow(link, [categories] {
    for (const CatalogueCategory& c : categories)
      ui::AddListItem(ids::kSkinDbCategoryList, ShownName(c.name), c.id);
    ui::SetStatusText(ids::kSkinDbStatusBar, 0, "");
    if (!categories.empty()) ui::SetGadgetState(ids::kSkinDbCategoryList, 0);
  });
  if (categories.empty()) return;
  // A new window's skin list is empty: the first category's page is loaded
  // even when that category was the one selected in an earlier opening.
  b.selectedCategory = categories.front().id;
  b.currentPage = 1;
  RunPageLoader(1, link);
}

}  // namespace skindb
