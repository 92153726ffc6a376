#pragma once
// The "Skin Database" window (4444): opening it, its layout, its event
// handler, and what closing it releases.
#include "platform/ui.h"

namespace skindb {

constexpr int kBrowserWidth = 920, kBrowserHeight = 610;
// The smallest client area: one row of icons, two columns, the whole
// paging panel.
constexpr int kBrowserMinWidth = 560, kBrowserMinHeight = 400;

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

}  // namespace skindb
