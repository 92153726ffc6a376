#include "app/screenshots.h"

#include "app/save_by_extension.h"
#include "app/screen_capture.h"
#include "font/font.h"
#include "os/file_io.h"
#include "platform/ui.h"
#include "skin/skin.h"
#include "state/app_state.h"
#include "state/fonts.h"
#include "state/requester_folders.h"
#include "state/status_report.h"
#include "tools/image_file_requester.h"

namespace app {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kDivider = 0xFF646464u;  // (100, 100, 100)
constexpr std::uint32_t kRule = 0xFFA0A0A0u;     // (160, 160, 160)

void UseScreenshotDrawing() {
  if (state::App().ScreenshotModeOption.load() == 1) state::App().RenderMode = 2;
}

// Any letter case: a name typed as "SHOT.PNG" is written as PNG rather than
// silently not at all.
bool KnownExtension(const std::string& ext) { return ImageFileTypeOf(ext) != ImageFileType::None; }

// Copies `h` rows of `src` starting at row `srcY` to (x, y) of `dst`.
void Blit(image::Image& dst, const image::Image& src, int srcY, int h, int x, int y) {
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < src.width; ++col)
      dst.pixels[static_cast<std::size_t>(y + row) * dst.width + x + col] = src.At(col, srcY + row);
}

void HLine(image::Image& im, int x, int y, int length, std::uint32_t colour) {
  for (int i = 0; i < length; ++i)
    im.pixels[static_cast<std::size_t>(y) * im.width + x + i] = colour;
}

// Text centred on x 132, in black.
int CentredText(image::Image& im, const font::Font& font, int y, const std::string& text) {
  const image::Canvas canvas{im.pixels.data(), im.width, im.height, im.width};
  const int x = 132 - font::MeasureText(font, text) / 2;
  font::RenderText(font, canvas, x, y, text, 0x000000);
  return x;
}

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

std::array<image::Image, 7> CaptureAllViews() {
  std::array<image::Image, 7> captures;
  for (int view = 1; view <= 6; ++view) captures[view - 1] = ScreenCapture(view);
  state::App().RenderMode = 1;
  captures[6] = ScreenCapture(1);
  return captures;
}

std::string SaveViewFiles(const std::array<image::Image, 7>& captures, const std::string& base,
                          const std::string& ext) {
  std::string errors;
  for (int v = 0; v < 6; ++v) {
    std::string error;
    if (SaveByExtension(captures[v], base + kViewSuffixes[v] + ext, &error)) continue;
    // The same reason for every file (an unwritable folder) is said once.
    if (errors.find(error) == std::string::npos) errors += (errors.empty() ? "" : "\r\n") + error;
  }
  return errors;
}

image::Image ComposeOverview(const std::array<image::Image, 7>& c) {
  image::Image im;
  im.width = 792;
  im.height = 602;
  im.bitsPerPixel = 24;
  im.pixels.assign(static_cast<std::size_t>(im.width) * im.height, kWhite);
  Blit(im, c[0], 0, 392, 5, 105);
  // Bottom screens (rows 200..391): the live Main Menu, Cheat View and
  // Settings in the middle column, Rom, File and Act. Cheats on the right.
  struct Place {
    int capture, x, y;
  } places[] = {{6, 270, 5}, {3, 270, 205}, {4, 270, 405},
                {1, 531, 5}, {2, 531, 205}, {5, 531, 405}};
  for (const Place& p : places) Blit(im, c[p.capture], 200, 192, p.x, p.y);
  for (int y = 5; y <= 596; ++y)
    for (int x : {265, 266}) im.pixels[static_cast<std::size_t>(y) * im.width + x] = kDivider;

  const state::Fonts& fonts = state::AppFonts();
  const skin::Skin& s = skin::TheSkin();
  HLine(im, 5, 6, 255, kRule);
  if (fonts.InfoTitleFont) CentredText(im, *fonts.InfoTitleFont, 8, "Skin Info");
  if (fonts.InfoTextFont) {
    const std::string name = s.name + " " + s.version;
    const int x = CentredText(im, *fonts.InfoTextFont, 30, name);
    const int w = font::MeasureText(*fonts.InfoTextFont, name);
    HLine(im, std::max(0, x), 27, std::min(w, im.width - std::max(0, x)), kRule);
  }
  if (fonts.InfoSmallFont) CentredText(im, *fonts.InfoSmallFont, 45, "from " + s.author);
  HLine(im, 5, 62, 255, kRule);
  return im;
}

void ScreenshotCurrentView() {
  UseScreenshotDrawing();
  const std::string file = tools::SkinFilePath(
      tools::ImageFileRequester("Save Screenshot as", ScreenshotStart(), true, true, true, true,
                                state::FolderKind::Screenshots));
  std::string error;
  if (!file.empty()) {
    if (SaveByExtension(ScreenCapture(state::App().CurrentView.load()), file, &error)) {
      state::ReportSaved("Screenshot saved:", file);
    } else {
      state::ReportNotSaved("Screenshot not saved:", file);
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
    const auto captures = CaptureAllViews();
    if (KnownExtension(ext)) {
      std::string errors;
      if (composed)
        SaveByExtension(ComposeOverview(captures), base + "." + ext, &errors);
      else
        errors = SaveViewFiles(captures, base, ext);
      if (!errors.empty()) {
        state::ReportNotSaved(composed ? "Screenshot not saved:" : "Screenshots not saved:",
                              composed ? base + "." + ext : base + "_*." + ext);
        ShowSaveErrors(errors);
      } else if (composed)
        state::ReportSaved("Screenshot saved:", base + "." + ext);
      else  // the six files, _menu to _actcheat
        state::ReportSaved("6 screenshots saved:", base + "_*." + ext);
    }
  }
  // The Main Menu is on show afterwards, also after a cancelled requester.
  state::App().RenderMode = 1;
  ScreenCapture(1);
}

}  // namespace app
