#include "app/zoom.h"

#include <algorithm>
#include <string>

#include "app/main_window.h"
#include "platform/status_report.h"
#include "platform/ui.h"
#include "platform/zoom_math.h"
#include "state/object_ids.h"

namespace app {

namespace {
int zoomFactor = 1;  // main thread
}

int ZoomThatFits(int zoom) {
  const int wanted = std::clamp(zoom, kMinZoom, kMaxZoom);
  const ui::Rect room = ui::AvailableScreenArea(ids::kMainWindow);
  if (room.w <= 0 || room.h <= 0) return wanted;  // no screen to fit
  return platform::LargestZoomThatFits(wanted, kMainWindowWidth, kMainWindowHeight, room.w, room.h);
}

void SetZoom(int zoom) {
  const int wanted = std::clamp(zoom, kMinZoom, kMaxZoom);
  zoomFactor = ZoomThatFits(wanted);
  ui::SetWindowZoom(ids::kMainWindow, zoomFactor);
  for (int z = kMinZoom; z <= kMaxZoom; ++z)
    ui::SetMenuChecked(ids::kMenuZoomFirst + z - 1, z == zoomFactor);
  if (zoomFactor < wanted) {
    ui::ShowStatusNote("Zoom x" + std::to_string(wanted) + " does not fit the screen",
                       "shown at x" + std::to_string(zoomFactor) + ", the largest that fits");
  }
}

int CurrentZoom() { return zoomFactor; }

void ResetZoom() { zoomFactor = kMinZoom; }

}  // namespace app
