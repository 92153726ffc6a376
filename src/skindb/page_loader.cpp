#include "skindb/page_loader.h"

#include <string>
#include <vector>

#include "platform/ui.h"
#include "skindb/browser_state.h"
#include "skindb/browser_window.h"
#include "skindb/cache_folder.h"
#include "skindb/catalogue.h"
#include "skindb/download.h"
#include "skindb/paging.h"
#include "skindb/resource_url.h"
#include "skindb/skin_icon.h"
#include "state/object_ids.h"

namespace skindb {

void RunPageLoader(int page, WindowLink link) {
  BrowserState& b = TheBrowser();
  // The page is for the window: once it has closed nothing is fetched.
  if (!StillWanted(link)) return;
  PostToWindow(link, [] {
    ui::SetStatusText(ids::kSkinDbStatusBar, 0, "Downloading Skin Pictures...");
    ui::ResetIconImages(ids::kSkinDbSkinList, kIconWidth, kIconHeight);
    ui::SetIconSpacing(ids::kSkinDbSkinList, 180, 280);
    UpdateInstallButton();  // the list is empty: nothing to install
  });
  EnsureCacheFolder();

  // Read once, so a selection changed during the run cannot mix two categories on one page.
  const std::int32_t category = b.selectedCategory.load();
  int matching = 0;
  for (const CatalogueSkin& skin : b.skins) {
    if (!InCategory(skin.categories, category)) continue;
    // Matches on other pages are counted too, as PageCount needs the total after the loop.
    const int position = matching++;
    if (!OnPage(position, page)) continue;
    if (!StillWanted(link)) return;
    if (!IsCached(skin.screenshotFile))
      DownloadToFile(
          ResourceUrl("scsmall/" + skin.screenshotFile), CachedPath(skin.screenshotFile),
          [link](std::int64_t, std::int64_t) { return StillWanted(link); },
          LimitsFor(static_cast<std::int64_t>(os::kMaxScreenshotBytes)));
    // Reached even when the download failed, so the skin still gets its list entry.
    std::vector<std::uint32_t> icon = SkinIcon(CachedPath(skin.screenshotFile));
    PostToWindow(link, [icon = std::move(icon), name = ShownName(skin.name), id = skin.id] {
      const int image =
          ui::AddIconImage(ids::kSkinDbSkinList, icon.data(), kIconWidth, kIconHeight);
      ui::AddListItem(ids::kSkinDbSkinList, name, id, image);
    });
  }

  const int pages = PageCount(matching);
  b.pageCount = pages;
  // An empty category leaves currentPage as it was.
  if (matching > 0) b.currentPage = page;
  PostToWindow(link, [page, pages] {
    ui::ClearListItems(ids::kSkinDbPageList);
    const PagingButtons buttons = PagingButtonStates(page, pages);
    for (int n = 1; n <= pages; ++n) ui::AddListItem(ids::kSkinDbPageList, std::to_string(n), n);
    // Entries count from 0, pages from 1: page 3 is entry 2.
    if (pages > 0) ui::SetGadgetState(ids::kSkinDbPageList, page - 1);
    ui::DisableGadget(ids::kSkinDbFirstPage, !buttons.first);
    ui::DisableGadget(ids::kSkinDbPreviousPage, !buttons.previous);
    ui::DisableGadget(ids::kSkinDbNextPage, !buttons.next);
    ui::DisableGadget(ids::kSkinDbLastPage, !buttons.last);
    UpdateInstallButton();
    ui::SetStatusText(ids::kSkinDbStatusBar, 0, "");
  });
}

}  // namespace skindb
