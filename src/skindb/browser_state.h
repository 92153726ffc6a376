#pragma once
// The skin-database browser's process-wide state: the catalogue lists, the
// selection and paging, the loaders' busy count and the cache folder. It
// outlives the window, so a second opening in one run remembers the lists.
//
// Threads: the loaders (worker threads) write the lists and the paging
// fields; the main thread reads them only while loaderBusy is 0, which the
// workers store with release order after their last write.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "skindb/catalogue.h"

namespace skindb {

struct BrowserState {
  std::vector<CatalogueCategory> categories;
  std::vector<CatalogueSkin> skins;
  std::atomic<std::int32_t> selectedCategory{-1};  // -1 none
  std::atomic<std::int32_t> currentPage{1};
  std::atomic<std::int32_t> pageCount{0};
  // Loaders started and not yet ended: 0 idle, 1 while one runs. It only
  // exceeds 1 when the window is opened again while a loader of the previous
  // opening still runs (the new one waits for it).
  std::atomic<std::int32_t> loaderBusy{0};
  // The last catalogue refresh could not reach the server and the lists hold
  // the cached catalogue.
  std::atomic<bool> catalogueFromCache{false};
  // The cache folder, ending with the separator; DefaultCacheFolder()
  // unless set otherwise (--cache, the tests' own folders).
  std::string cacheFolder;
};

BrowserState& TheBrowser();

// Start-up defaults: empty lists, no category, page 1 of 0, idle, the default
// cache folder. Not while a loader runs.
void SetBrowserDefaults();

}  // namespace skindb
