#pragma once
// The page loader: one page of the selected category's skins, as 150 x 230
// icons, and the paging controls.
#include "skindb/window_link.h"

namespace skindb {

// The worker body for page n of TheBrowser().selectedCategory: downloads the
// screenshots that are not cached, fills the skin list and the page list,
// and sets the paging buttons.
void RunPageLoader(int page, WindowLink link);

}  // namespace skindb
