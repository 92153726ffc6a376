#include "app/zoom.h"

#include <algorithm>

#include "platform/ui.h"
#include "state/object_ids.h"

namespace app {

namespace {
int zoomFactor = 1;  // main thread
}

void SetZoom(int zoom) {
  zoomFactor = std::clamp(zoom, kMinZoom, kMaxZoom);
  ui::SetWindowZoom(ids::kMainWindow, zoomFactor);
  for (int z = kMinZoom; z <= kMaxZoom; ++z)
    ui::SetMenuChecked(ids::kMenuZoomFirst + z - 1, z == zoomFactor);
}

int CurrentZoom() { return zoomFactor; }

}  // namespace app
