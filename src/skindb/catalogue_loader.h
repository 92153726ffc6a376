#pragma once
// The catalogue loader: asks the server for the catalogue's date stamp,
// downloads the catalogue only when it differs from the cached one, and
// reads it into the browser's lists.
#include <string>

#include "skindb/window_link.h"

namespace skindb {

enum class CatalogueResult {
  Ready,           // the lists hold the catalogue
  DownloadFailed,  // the lists keep what they held
  Unreadable,      // the catalogue cannot be read; the lists are empty
};

constexpr const char* kDateResource = "getskindbdate.php";

// The loader's work without the window: cache folder, date stamp, download
// when needed, reading. The same for the browser and `tavrel skins`. When
// the server cannot be reached at all ("[error]"), a readable cached
// catalogue is used as it is. A browser loader passes its window's link:
// once the window has closed the work stops at the next step (the date
// request and the download are given up), with DownloadFailed. With
// DownloadFailed and Unreadable, *why (when given) names the address,
// folder or file and says what failed.
CatalogueResult RefreshCatalogue(const WindowLink& link = {}, std::string* why = nullptr);

// The worker body started by each opening of the window: status texts and
// messages, RefreshCatalogue, the category list filled, and the first
// category's first page loaded (in the same worker), each step only while
// the window of that opening is still open.
void RunCatalogueLoader(WindowLink link);

}  // namespace skindb
