#pragma once
// The "Skin Database" window (4444): opening it, its layout, its event
// handler, and what closing it releases.
#include "platform/ui.h"

namespace skindb {

// The first size shows two whole rows of skins, captions included (two
// grid cells of 280 and the list's frame): the lists open 520 + the extra
// height high, and the paging panel opens at 540 + the extra height.
constexpr int kBrowserWidth = 920, kBrowserHeight = 660;
constexpr int kBrowserExtraHeight = kBrowserHeight - 610;
// The smallest client area: one row of icons, three columns, the whole
// paging panel with the offline note and "Install".
constexpr int kBrowserMinWidth = 720, kBrowserMinHeight = 400;

// The note shown beside the paging buttons while the list comes from the
// cache because the server cannot be reached.
inline constexpr const char* kOfflineNoteText = "Offline: the list is the cached one";

// Tools-menu command "Skin Database": opens the window and starts a
// catalogue loader. With the window already open it is only brought to the
// front.
void OpenBrowser();

// Called by the event loop for every event while the window exists.
// Gadget events are ignored while a loader runs.
void HandleBrowserEvent(const ui::Event& event);

// Called by the event loop just before it closes the window: releases the
// icon images; posted work of running loaders is dropped from now on.
void CloseBrowser();

// Select category (id) and Load page (n), on the main thread while no
// loader runs.
void SelectCategory(int id);
void LoadPage(int page);

// Places the lists and the paging panel for the window's current size.
void LayoutBrowser();

// "Install" is enabled exactly while a skin of the list is selected.
void UpdateInstallButton();

}  // namespace skindb
