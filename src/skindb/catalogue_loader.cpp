#include "skindb/catalogue_loader.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "os/file_io.h"
#include "platform/ui.h"
#include "skindb/browser_ids.h"
#include "skindb/browser_messages.h"
#include "skindb/browser_state.h"
#include "skindb/cache_folder.h"
#include "skindb/catalogue.h"
#include "skindb/download.h"
#include "skindb/http_client.h"
#include "skindb/page_loader.h"
#include "skindb/resource_url.h"

namespace skindb {

namespace {

std::optional<Catalogue> ReadCatalogueFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxCatalogueBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  if (!os::ReadWholeFile(path, bytes)) return std::nullopt;
  return ParseCatalogue(NormaliseCatalogue(bytes));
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

void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

CatalogueResult RefreshCatalogue(const WindowLink& link) {
  BrowserState& b = TheBrowser();
  const auto wanted = [link] { return StillWanted(link); };
  if (!wanted() || !EnsureCacheFolder()) return CatalogueResult::DownloadFailed;
  const std::string answer = PostRequest(kDateResource, "", wanted);
  if (!wanted()) return CatalogueResult::DownloadFailed;
  const bool unreachable = answer == kErrorResult;
  const DateAnswer server = SplitDateAnswer(unreachable ? std::string() : answer);

  const std::string path = CachedPath(kCatalogueFile);
  std::optional<Catalogue> catalogue;
  bool download = true;
  if (IsCached(kCatalogueFile)) {
    catalogue = ReadCatalogueFile(path);
    download = server.date != (catalogue ? catalogue->date : 0);
    // Offline: the cached catalogue is better than none.
    if (unreachable && catalogue) download = false;
  }
  if (download) {
    RemoveFile(path);
    if (server.resource.empty() ||
        DownloadToFile(ResourceUrl(server.resource), path,
                       [link](std::int64_t, std::int64_t) { return StillWanted(link); }) != 1)
      return CatalogueResult::DownloadFailed;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    catalogue = ReadCatalogueFile(path);
  }

  b.categories.clear();
  b.skins.clear();
  b.catalogueFromCache = false;
  if (!catalogue) {
    RemoveFile(path);  // never trusted again: the next run downloads it anew
    return CatalogueResult::Unreadable;
  }
  for (CatalogueCategory& c : catalogue->categories)
    b.categories.push_back({c.id, ShownName(c.name)});
  b.skins = std::move(catalogue->skins);
  b.catalogueFromCache = unreachable;  // else it was downloaded or confirmed current
  return CatalogueResult::Ready;
}

void RunCatalogueLoader(WindowLink link) {
  BrowserState& b = TheBrowser();
  // A loader that waited for an earlier one may find its window closed.
  if (!StillWanted(link)) return;
  ShowStatus(link, "Loading Skin Infos...");
  const CatalogueResult result = RefreshCatalogue(link);
  // Closed meanwhile: the lists keep what was read, nothing else is done.
  if (!StillWanted(link)) return;
  if (result == CatalogueResult::DownloadFailed) {
    ShowError(link, "Skin Info could not be downloaded.");
    return;
  }
  PostToWindow(link, [] {
    ui::ClearListItems(ids::kSkinDbCategoryList);
    ui::ResetIconImages(ids::kSkinDbSkinList, 0, 0);
  });
  b.selectedCategory = -1;
  if (result == CatalogueResult::Unreadable) {
    ShowError(link, "The Skin Info could not be read.");
    return;
  }
  std::vector<CatalogueCategory> categories = b.categories;
  PostToWindow(link, [categories] {
    for (const CatalogueCategory& c : categories)
      ui::AddListItem(ids::kSkinDbCategoryList, c.name, c.id);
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
