#include "server/publish/skin_views.h"

#include <algorithm>

#include "app/screen_capture.h"
#include "app/screenshots.h"
#include "platform/headless/headless_ui.h"
#include "screens/sample_list.h"
#include "server/publish/skin_screenshot.h"
#include "state/app_state.h"

namespace skindbserver {

bool RenderSkinViews(const std::string& skinXmlPath, SkinViews* out, std::string* error) {
  ui::ScopedHeadlessBackend backend;
  state::SetAppStateDefaults();
  // The Rom and File views list the sample games, as in `tavrel render`.
  screens::BuildSampleList();
  if (!LoadSkinToDraw(skinXmlPath, *backend, error)) return false;
  state::AppState& app = state::App();
  // As the screenshot commands with their option at its default.
  app.ScreenshotModeOption = 1;
  app.RenderMode = 2;
  app::DirectCapture direct;
  direct.clock = "12:00:00";
  app::SetCaptureSource(&direct);
  const auto captures = app::CaptureAllViews();
  app::SetCaptureSource(nullptr);
  std::copy_n(captures.begin(), out->views.size(), out->views.begin());
  out->overview = app::ComposeOverview(captures);
  return true;
}

}  // namespace skindbserver
