#pragma once
// Integer zoom of the main window and its preview (x1..x4), for checking
// single pixels on a dense screen. Only what is shown is scaled: frames,
// screenshots and `tavrel render` stay at x1.
namespace app {

constexpr int kMinZoom = 1, kMaxZoom = 4;

// Clamps to 1..4, scales the main window and checks the matching item of
// the "Zoom" submenu.
void SetZoom(int zoom);
int CurrentZoom();

}  // namespace app
