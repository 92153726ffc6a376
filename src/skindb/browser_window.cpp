#include "skindb/browser_window.h"

#include <algorithm>

#include "platform/ui.h"
#include "skindb/browser_state.h"
#include "skindb/catalogue_loader.h"
#include "skindb/install_skin.h"
#include "skindb/loader_threads.h"
#include "skindb/page_loader.h"
#include "state/object_ids.h"

namespace skindb {

namespace {

struct PanelButton {
  int id;
  int x;
  const char* caption;
};
// Inside the paging panel, relative to its top-left corner.
constexpr PanelButton kPanelButtons[] = {
    {ids::kSkinDbFirstPage, 150, "<<"},
    {ids::kSkinDbPreviousPage, 190, "<"},
    {ids::kSkinDbNextPage, 300, ">"},
    {ids::kSkinDbLastPage, 340, ">>"},
};
constexpr ui::Rect kPageListInPanel{240, 10, 50, 200};
constexpr int kNoteX = 390, kInstallWidth = 90;

ui::Rect InPanel(ui::Rect panel, ui::Rect r) { return {panel.x + r.x, panel.y + r.y, r.w, r.h}; }

void PlacePanel(ui::Rect panel, bool create) {
  if (create)
    ui::AddInsetPanel(ids::kSkinDatabaseWindow, ids::kSkinDbPagingPanel, panel);
  else
    ui::MoveGadget(ids::kSkinDbPagingPanel, panel);
  for (const PanelButton& b : kPanelButtons) {
    const ui::Rect r = InPanel(panel, {b.x, 10, 40, 20});
    if (create)
      ui::AddButton(ids::kSkinDatabaseWindow, b.id, r, b.caption);
    else
      ui::MoveGadget(b.id, r);
  }
  const ui::Rect pages = InPanel(panel, kPageListInPanel);
  if (create)
    ui::AddDropDownList(ids::kSkinDatabaseWindow, ids::kSkinDbPageList, pages);
  else
    ui::MoveGadget(ids::kSkinDbPageList, pages);
  // "Install" at the panel's right end, the offline note between it and
  // the paging buttons.
  const ui::Rect install = InPanel(panel, {panel.w - kInstallWidth - 10, 10, kInstallWidth, 20});
  const ui::Rect note = InPanel(panel, {kNoteX, 12, install.x - panel.x - 10 - kNoteX, 16});
  if (create) {
    ui::AddText(ids::kSkinDatabaseWindow, ids::kSkinDbOfflineNote, note, "", 0);
    ui::AddButton(ids::kSkinDatabaseWindow, ids::kSkinDbInstallButton, install, "Install", 0);
  } else {
    ui::MoveGadget(ids::kSkinDbOfflineNote, note);
    ui::MoveGadget(ids::kSkinDbInstallButton, install);
  }
}

bool Busy() { return TheBrowser().loaderBusy.load(std::memory_order_acquire) != 0; }

void StartPageLoader(int page) {
  const WindowLink link = OpenWindowLink();
  StartLoader([page, link] { RunPageLoader(page, link); });
}

void InstallSelectedSkin() {
  const int selected = ui::GadgetState(ids::kSkinDbSkinList);
  if (selected >= 0) InstallSkin(ui::ListItemData(ids::kSkinDbSkinList, selected));
}

void HandleGadget(int item, ui::GadgetEvent kind) {
  BrowserState& b = TheBrowser();
  const int current = b.currentPage.load(), count = b.pageCount.load();
  switch (item) {
    case ids::kSkinDbCategoryList: {
      if (kind != ui::GadgetEvent::Click) return;
      const int selected = ui::GadgetState(ids::kSkinDbCategoryList);
      if (selected >= 0) SelectCategory(ui::ListItemData(ids::kSkinDbCategoryList, selected));
      return;
    }
    case ids::kSkinDbSkinList:
      if (kind == ui::GadgetEvent::DoubleClick) InstallSelectedSkin();
      return;
    case ids::kSkinDbInstallButton: InstallSelectedSkin(); return;
    case ids::kSkinDbFirstPage: LoadPage(1); return;
    case ids::kSkinDbPreviousPage:
      if (current > 1) LoadPage(current - 1);
      return;
    case ids::kSkinDbPageList: {
      const int k = ui::GadgetState(ids::kSkinDbPageList) + 1;
      if (k >= 1 && k <= count) LoadPage(k);
      return;
    }
    case ids::kSkinDbNextPage:
      if (current < count) LoadPage(current + 1);
      return;
    case ids::kSkinDbLastPage: LoadPage(count); return;
    default: return;
  }
}

}  // namespace

void OpenBrowser() {
  constexpr int window = ids::kSkinDatabaseWindow;
  if (ui::IsWindow(window)) {
    ui::RaiseWindow(window);
    return;
  }
  const unsigned flags = ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowMinimiseBox |
                         ui::kWindowCentred | ui::kWindowSizable;
  if (!ui::OpenWindow(window, {0, 0, kBrowserWidth, kBrowserHeight}, "Skin Database", flags))
    return;
  ui::SetMinimumClientSize(window, kBrowserMinWidth, kBrowserMinHeight);
  // The work in progress in the first field; what was installed where in
  // the second, which takes the rest of the width.
  ui::AddStatusBar(window, ids::kSkinDbStatusBar, {200, 0});
  constexpr int listHeight = 520 + kBrowserExtraHeight;
  ui::AddListBox(window, ids::kSkinDbCategoryList, {10, 10, 120, listHeight});
  ui::AddIconList(window, ids::kSkinDbSkinList, {130, 10, 760, listHeight});
  PlacePanel({10, 540 + kBrowserExtraHeight, 880, 40}, true);
  // Without a page there is nothing to page through or install.
  for (const PanelButton& b : kPanelButtons) ui::DisableGadget(b.id, true);
  ui::DisableGadget(ids::kSkinDbInstallButton, true);
  const WindowLink link = BeginOpening();
  StartLoader([link] { RunCatalogueLoader(link); });
}

void LayoutBrowser() {
  // A window system that ignores the minimum size may still make the window
  // smaller: the gadgets then keep the smallest layout (and are cut off)
  // rather than get negative sizes.
  const ui::Rect client = ui::ClientRect(ids::kSkinDatabaseWindow);
  const int w = std::max(client.w, kBrowserMinWidth), h = std::max(client.h, kBrowserMinHeight);
  ui::MoveGadget(ids::kSkinDbCategoryList, {10, 10, 140, h - 80});
  ui::MoveGadget(ids::kSkinDbSkinList, {150, 10, w - 160, h - 80});
  PlacePanel({10, h - 70, w - 20, 40}, false);
  ui::ArrangeIcons(ids::kSkinDbSkinList);
}

namespace {

// A click on a list while a loader runs is ignored, but the list has
// already moved its highlight: put it back on what is shown, so the window
// never highlights a category (or page) whose skins it does not show.
void KeepShownSelection(int item) {
  const BrowserState& b = TheBrowser();
  if (item == ids::kSkinDbCategoryList) {
    const int shown = b.selectedCategory.load();
    int row = -1;
    for (int i = 0; i < ui::ListItemCount(item) && row < 0; ++i)
      if (ui::ListItemData(item, i) == shown) row = i;
    if (ui::GadgetState(item) != row) ui::SetGadgetState(item, row);
  } else if (item == ids::kSkinDbPageList && ui::ListItemCount(item) > 0) {
    const int row = b.currentPage.load() - 1;
    if (ui::GadgetState(item) != row) ui::SetGadgetState(item, row);
  }
}

}  // namespace

void UpdateInstallButton() {
  ui::DisableGadget(ids::kSkinDbInstallButton, ui::GadgetState(ids::kSkinDbSkinList) < 0);
}

void HandleBrowserEvent(const ui::Event& e) {
  if (e.type == ui::kResized && e.window == ids::kSkinDatabaseWindow) {
    LayoutBrowser();
    return;
  }
  if (e.type != ui::kGadget) return;
  // A selection made while a loader runs counts too: the loader only ends.
  if (e.item == ids::kSkinDbSkinList) UpdateInstallButton();
  if (Busy()) {
    KeepShownSelection(e.item);
    return;
  }
  HandleGadget(e.item, e.kind);
}

void CloseBrowser() {
  ui::ResetIconImages(ids::kSkinDbSkinList, 0, 0);
  EndOpening();
}

void SelectCategory(int id) {
  BrowserState& b = TheBrowser();
  if (id == b.selectedCategory.load()) return;
  b.selectedCategory = id;
  b.currentPage = 1;
  StartPageLoader(1);
}

void LoadPage(int page) {
  if (page < 1) return;
  StartPageLoader(page);
}

}  // namespace skindb
