#pragma once
// Integer zoom of the main window and its preview (x1..x4), for checking
// single pixels on a dense screen. Only what is shown is scaled: frames,
// screenshots and `tavrel render` stay at x1.
namespace app {

constexpr int kMinZoom = 1, kMaxZoom = 4;

// The zoom the main window gets for `zoom`: clamped to 1..4, then the
// largest up to it at which the window fits the room its screen leaves.
int ZoomThatFits(int zoom);
// Scales the main window by ZoomThatFits(zoom) and checks the matching item
// of the "Zoom" submenu; a zoom that did not fit is said in the status bar.
void SetZoom(int zoom);
int CurrentZoom();
// Back to zoom 1 without touching a window (a new run's start).
void ResetZoom();

}  // namespace app
