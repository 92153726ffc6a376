/*
 * The one state is built on the first TheBrowser() call, and the reset overwrites its fields in
 * place, so references to it stay good.
 */
#include "skindb/browser_state.h"

#include "skindb/cache_folder.h"

namespace skindb {

BrowserState& TheBrowser() {
  static BrowserState state;
  return state;
}

void SetBrowserDefaults() {
  BrowserState& b = TheBrowser();
  b.categories.clear();
  b.skins.clear();
  b.selectedCategory = -1;
  b.currentPage = 1;
  b.pageCount = 0;
  b.loaderBusy = 0;
  b.catalogueFromCache = false;
  b.cacheFolder = DefaultCacheFolder();
}

}  // namespace skindb
