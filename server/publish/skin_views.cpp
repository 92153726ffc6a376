#include "server/publish/skin_views.h"

#include <algorithm>

#include "screens/sample_list.h"
#include "screens/view_captures.h"
#include "server/publish/skin_screenshot.h"
#include "state/app_state.h"

namespace skindbserver {

bool RenderSkinViews(const std::string& skinXmlPath, SkinViews* out, std::string* error) {
  state::SetAppStateDefaults();
  // The Rom and File views list the sample games, as in `tavrel render`.
  screens::BuildSampleList();
  if (!LoadSkinToDraw(skinXmlPath, error)) return false;
  state::AppState& app = state::App();
  // As the screenshot commands with their option at its default.
  app.ScreenshotModeOption = 1;
  app.RenderMode = 2;
  screens::DirectCapture direct;
  direct.clock = "12:00:00";
  const auto captures = screens::CaptureAllViews(direct);
  std::copy_n(captures.begin(), out->views.size(), out->views.begin());
  out->overview = screens::ComposeOverview(captures);
  return true;
}

}  // namespace skindbserver
