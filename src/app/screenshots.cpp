#include "app/screenshots.h"

#include <algorithm>

#include "app/save_by_extension.h"
#include "app/screen_capture.h"
#include "os/file_io.h"
#include "platform/status_report.h"
#include "platform/ui.h"
#include "screens/view_captures.h"
#include "state/app_state.h"
#include "state/requester_folders.h"
#include "tools/image_file_requester.h"

namespace app {

namespace {

// Leaves RenderMode alone unless the option is on. It has to run before the first ScreenCapture,
// because the mode in force at that moment decides how the frame is drawn.
void UseScreenshotDrawing() {
  if (state::App().ScreenshotModeOption.load() == 1) state::App().RenderMode = 2;
}

// Any letter case: a name typed as "SHOT.PNG" is written as PNG rather than
// silently not at all.
bool KnownExtension(const std::string& ext) { return ImageFileTypeOf(ext) != ImageFileType::None; }

// Indexed by view number minus 1, so the order must match the captures. The dot is part of the
// suffix, and the extension is appended without one.
constexpr const char* kViewSuffixes[] = {"_menu.",  "_rom.",  "_file.",
                                         "_cheat.", "_misc.", "_actcheat."};

std::string ScreenshotStart() {
  return state::RequesterStart(state::FolderKind::Screenshots, "screenshot.png");
}

// Asks once when any of the six files of "All Views (Many Files)" exists.
bool MayReplaceViewFiles(const std::string& base, const std::string& ext) {
  bool anyExists = false;
  for (const char* suffix : kViewSuffixes)
    anyExists = anyExists || os::FileExists(base + suffix + ext);
  return !anyExists ||
         ui::MessageBox("Question",
                        "Some of the Files to save exists already.\r\nReally save the screenshots "
                        "there (overwrite files)?",
                        ui::Icon::Question, ui::Buttons::YesNoDefaultNo) == ui::AnswerYes;
}

void ShowSaveErrors(const std::string& errors) {
  ui::MessageBox("Error", "The screenshot could not be saved.\r\n\r\n" + errors, ui::Icon::Error,
                 ui::Buttons::Ok);
}

}  // namespace

std::string SaveViewFiles(const std::array<image::Image, 7>& captures, const std::string& base,
                          const std::string& ext) {
  std::string errors;
  for (int v = 0; v < 6; ++v) {
    std::string error;
    // `v` picks both the picture and its suffix; the seventh capture has no file here. A failed
    // file does not stop the remaining ones.
    if (SaveByExtension(captures[v], base + kViewSuffixes[v] + ext, &error)) continue;
    // The same reason for every file (an unwritable folder) is said once.
    if (errors.find(error) == std::string::npos) errors += (errors.empty() ? "" : "\r\n") + error;
  }
  return errors;
}

namespace {
// A capture the render thread did not answer: nothing is written.
constexpr const char* kNotCaptured =
    "The screens could not be captured: their drawing did not answer in time.";
}  // namespace

void ScreenshotCurrentView() {
  UseScreenshotDrawing();
  const std::string file = tools::SkinFilePath(
      tools::ImageFileRequester("Save Screenshot as", ScreenshotStart(), true, true, true, true,
                                state::FolderKind::Screenshots));
  std::string error;
  if (!file.empty()) {
    const image::Image capture = ScreenCapture(state::App().CurrentView.load());
    if (capture.Empty()) error = kNotCaptured;
    if (!capture.Empty() && SaveByExtension(capture, file, &error)) {
      ui::ReportSaved("Screenshot saved:", file);
    } else {
      ui::ReportNotSaved("Screenshot not saved:", file);
      ShowSaveErrors(error);
    }
  }
  state::App().RenderMode = 1;
}

void ScreenshotAllViews(bool composed) {
  UseScreenshotDrawing();
  const std::string file = tools::SkinFilePath(
      tools::ImageFileRequester("Save Screenshots as", ScreenshotStart(), true, true, true, true,
                                state::FolderKind::Screenshots));
  const std::string ext = file.size() >= 3 ? file.substr(file.size() - 3) : file;
  const std::string base = file.size() >= 4 ? file.substr(0, file.size() - 4) : std::string();
  // The six files are not the one the requester asked about.
  if (!file.empty() && (composed || MayReplaceViewFiles(base, ext))) {
    const auto captures = screens::CaptureAllViews(ShellCapture());
    const bool captured = std::none_of(captures.begin(), captures.end(),
                                       [](const image::Image& c) { return c.Empty(); });
    if (KnownExtension(ext)) {
      std::string errors;
      if (!captured)
        errors = kNotCaptured;
      else if (composed)
        SaveByExtension(screens::ComposeOverview(captures), base + "." + ext, &errors);
      else
        errors = SaveViewFiles(captures, base, ext);
      if (!errors.empty()) {
        ui::ReportNotSaved(composed ? "Screenshot not saved:" : "Screenshots not saved:",
                           composed ? base + "." + ext : base + "_*." + ext);
        ShowSaveErrors(errors);
      } else if (composed)
        ui::ReportSaved("Screenshot saved:", base + "." + ext);
      else  // the six files, _menu to _actcheat
        ui::ReportSaved("6 screenshots saved:", base + "_*." + ext);
    }
  }
  // The Main Menu is on show afterwards, also after a cancelled requester.
  state::App().RenderMode = 1;
  ScreenCapture(1);
}

}  // namespace app
