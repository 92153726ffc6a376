#include "skin_views.h"

#include <algorithm>

#include "app/screen_capture.h"
#include "app/screenshots.h"
#include "os/file_io.h"
#include "platform/headless/headless_ui.h"
#include "screens/sample_list.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"

namespace skindbserver {

bool RenderSkinViews(const std::string& skinXmlPath, SkinViews* out, std::string* error) {
  ui::ScopedHeadlessBackend backend;
  state::SetAppStateDefaults();
  // The Rom and File views list the sample games, as in `tavrel render`.
  screens::BuildSampleList();
  state::AppState& app = state::App();
  app.SkinXmlPath = skinXmlPath;
  app.SkinBitmapCheck = 0;  // no 24-bit conversion offer: the files are only read
  if (!skin::ReadSkinXml(skinXmlPath)) {
    if (error) *error = "skin.xml cannot be read or is not well-formed";
    return false;
  }
  skin::LoadSkinBitmaps(os::FolderOf(skinXmlPath));
  for (const auto& shown : backend->Shown()) {
    if (shown.title != "Error") continue;
    if (error) {
      *error = shown.text;
      std::replace(error->begin(), error->end(), '\r', ' ');
      std::replace(error->begin(), error->end(), '\n', ' ');
    }
    return false;
  }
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
