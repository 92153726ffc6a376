#pragma once
// The main window: the preview of the two screens, the six view buttons,
// "Tools", "Reload", "Info" and the status bar.
#include "platform/ui.h"

namespace app {

// The main window's client area at zoom 1.
constexpr int kMainWindowWidth = 383, kMainWindowHeight = 442;

// Opens window 2000 with its gadgets, status bar and the built-in Tools menu.
// Returns the preview, or null when the window or the preview could not be
// made (the gadgets are then missing too).
ui::FramePresenter* BuildMainWindow();

// Makes `view` (1..6) the current view and shows its button pressed. Does not
// tell a module.
void SelectView(int view);
void ReleaseViewButtons();
// The six view buttons with their own captions, all enabled (a module may
// have changed them).
void RestoreViewButtons();
// The built-in skin when no skin file is loaded, else the loaded skin.xml
// again and the bitmaps of its folder (even when reading the file failed).
// "Reload" (its button, F5) runs it as it is: reloads stay silent, the
// 24-bit offer is made only after "New Skin" and "Load Skin".
void ReloadCurrentSkin();

}  // namespace app
