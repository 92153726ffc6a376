#include "tools/icon_tool.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "os/file_io.h"
#include "platform/replace_question.h"
#include "platform/status_report.h"
#include "platform/ui.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "state/render_pause.h"
#include "state/requester_folders.h"
#include "text/text_case.h"
#include "tools/image_file_requester.h"

namespace tools {

namespace {

constexpr int kWindow = ids::kIconToolWindow;
constexpr int kBackgroundField = ids::kIconToolBackgroundField;
constexpr int kInactivePreview = ids::kIconToolInactivePreview;
constexpr int kCombinedView = ids::kIconToolCombinedView;
constexpr int kLoadCombined = ids::kIconToolLoadCombined;
constexpr int kSave = ids::kIconToolSave;
constexpr int kReload = ids::kIconToolReload;
// Stands in the icon fields in place of a file name. It is not meant to load, so composing from
// the fields clears it again.
constexpr const char* kFromCombined = "[From Combined File]";

struct Row {
  int y;
  const char* label;
  int field;
  const char* requesterTitle;
};
constexpr Row kRows[] = {
    {10, "Bottom-Screen Background", kBackgroundField, "Select Background Image"},
    {50, "Inactive Game Icon", ids::kIconToolInactiveGameField, "Select inactive Game Icon"},
    {80, "Active Game Icon", ids::kIconToolActiveGameField, "Select active Game Icon"},
    {120, "Inactive Media Icon", ids::kIconToolInactiveMediaField, "Select inactive Media Icon"},
    {150, "Active Media Icon", ids::kIconToolActiveMediaField, "Select active Media Icon"},
    {190, "Inactive Settings Icon", ids::kIconToolInactiveSettingsField,
     "Select inactive Settings Icon"},
    {220, "Active Settings Icon", ids::kIconToolActiveSettingsField, "Select active Settings Icon"},
};
// Icon fields by place: game, media, settings.
constexpr int kInactiveFields[] = {ids::kIconToolInactiveGameField,
                                   ids::kIconToolInactiveMediaField,
                                   ids::kIconToolInactiveSettingsField};
constexpr int kActiveFields[] = {ids::kIconToolActiveGameField, ids::kIconToolActiveMediaField,
                                 ids::kIconToolActiveSettingsField};
// Tied to the squares cut in ComposeMainMenuIcons: 48 - 32 = 16 and 96 - 32 = 64 are the corner of
// the first, so a 64 x 64 icon fills its square exactly. Change both together.
constexpr int kCentresX[] = {48, 128, 208};
constexpr int kCentreY = 96;

// What survives closing the window.
bool showActive = false;
// True while the icons come from combinedPath. DrawIconCentred clears it as soon as an icon field
// yields no image.
bool combinedMode = false;
std::string combinedPath;

image::Image inactive, active, combined;

image::Image Black(int w, int h) {
  image::Image im;
  im.width = w, im.height = h, im.bitsPerPixel = 24;
  im.pixels.assign(static_cast<std::size_t>(w) * h, 0xFF000000u);
  return im;
}

// A field's file, relative to the skin folder unless absolute.
std::optional<image::Image> LoadField(const std::string& text) {
  // An empty name, a missing file and an undecodable one all give nothing; a caller that must tell
  // them apart checks the text itself.
  if (text.empty()) return std::nullopt;
  const std::string path = SkinFilePath(text);
  image::Image im;
  if (!os::FileExists(path) || !image::LoadImageFile(path, im)) return std::nullopt;
  return im;
}

// Bilinear scaling to w x h (the background must fill the screen).
image::Image Scaled(const image::Image& src, int w, int h) {
  // An unscaled image is returned as it is, with its own alpha, whereas the scaled result is
  // opaque.
  if (src.width == w && src.height == h) return src;
  image::Image out = Black(w, h);
  for (int y = 0; y < h; ++y) {
    // Maps pixel centres: going from 128 to 256 pixels, output 3 reads 3.5 / 2 - 0.5 = 1.25, a
    // quarter of the way from pixel 1 to 2. Output 0 would give -0.25 and is held at 0.
    const float fy = std::max(0.0f, (y + 0.5f) * src.height / h - 0.5f);
    const int y0 = std::min(static_cast<int>(fy), src.height - 1),
              y1 = std::min(y0 + 1, src.height - 1);
    const float ty = fy - y0;
    for (int x = 0; x < w; ++x) {
      const float fx = std::max(0.0f, (x + 0.5f) * src.width / w - 0.5f);
      const int x0 = std::min(static_cast<int>(fx), src.width - 1),
                x1 = std::min(x0 + 1, src.width - 1);
      const float tx = fx - x0;
      std::uint32_t p = 0xFF000000u;
      // Shifts 0, 8 and 16 cover the three colour channels; the alpha byte is left at 255.
      for (int shift = 0; shift <= 16; shift += 8) {
        auto c = [&](int xx, int yy) {
          return static_cast<float>((src.At(xx, yy) >> shift) & 255u);
        };
        const float v = (c(x0, y0) * (1 - tx) + c(x1, y0) * tx) * (1 - ty) +
                        (c(x0, y1) * (1 - tx) + c(x1, y1) * tx) * ty;
        // Adding 0.5 before the truncating cast rounds to nearest, and the clamp keeps a channel
        // from spilling into the next.
        p |= static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)) << shift;
      }
      out.pixels[static_cast<std::size_t>(y) * w + x] = p;
    }
  }
  return out;
}

// A given icon wins over the field's file. With neither, nothing is drawn, the field is emptied
// and the combined mode ends.
void DrawIconCentred(int field, int cx, int cy, const std::optional<image::Image>& given,
                     image::Image& onto) {
  std::optional<image::Image> icon = given;
  if (!icon) {
    icon = LoadField(ui::GadgetText(field));
    if (!icon) {
      // Also empties "[From Combined File]": the fields no longer say where
      // the icons came from.
      ui::SetGadgetText(field, "");
      combinedMode = false;
    }
  }
  if (icon) DrawWithAlpha(onto, *icon, cx - icon->width / 2, cy - icon->height / 2);
}

// Both passes read the same background field, but just the active one, which runs second, is told
// to empty a name that does not load. The background stays black in that case.
image::Image Composite(bool emptyBadBackground, const int* fields,
                       const std::array<const std::optional<image::Image>*, 3>& given) {
  image::Image im = Black(256, 192);
  const std::string bgText = ui::GadgetText(kBackgroundField);
  if (!bgText.empty()) {
    if (auto bg = LoadField(bgText)) {
      im = Scaled(*bg, 256, 192);
      // A background of exactly 256 x 192 skips the scaling and may still carry transparency, so
      // the picture is made opaque here.
      for (auto& p : im.pixels) p |= 0xFF000000u;
    } else if (emptyBadBackground) {
      ui::SetGadgetText(kBackgroundField, "");
    }
  }
  for (int i = 0; i < 3; ++i) DrawIconCentred(fields[i], kCentresX[i], kCentreY, *given[i], im);
  return im;
}

// Does no bounds check: the 64 x 64 square must lie inside both images.
void CopySquare(const image::Image& from, int fx, int fy, image::Image& to, int tx, int ty) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      to.pixels[static_cast<std::size_t>(ty + y) * to.width + tx + x] = from.At(fx + x, fy + y);
}

void ShowImages() {
  const image::Image& preview = showActive ? active : inactive;
  ui::SetGadgetImage(kInactivePreview, preview.pixels.data(), preview.width, preview.height);
  ui::SetGadgetImage(kCombinedView, combined.pixels.data(), combined.width, combined.height);
}

// Compose from the fields, then blend the remembered combined file again
// when the icons came from one.
void Recompose() {
  // Remembered first, because composing from the fields finds "[From Combined File]" in them,
  // empties them and clears the flag.
  const bool wasCombined = combinedMode;
  ComposeMainMenuIcons({}, {}, {}, {}, {}, {});
  if (wasCombined) {
    LoadCombinedIcons(combinedPath);
    // Set even if the file could not be loaded this time, so the next reload tries it again.
    combinedMode = true;
  }
}

// Strips white space at both ends; a name of nothing but blanks comes back empty and then counts
// as cancelled.
std::string Trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t lead = 0;
  while (lead < s.size() && std::isspace(static_cast<unsigned char>(s[lead]))) ++lead;
  return s.substr(lead);
}

}  // namespace

// These return references to the shared pictures, so their contents change with the next
// composition.
const image::Image& InactiveComposite() { return inactive; }
const image::Image& ActiveComposite() { return active; }
const image::Image& CombinedIconImage() { return combined; }

void ResetIconToolState() {
  showActive = false;
  combinedMode = false;
  combinedPath.clear();
}

// Parts of the icon outside the target are skipped, so x and y may be negative.
void DrawWithAlpha(image::Image& dst, const image::Image& icon, int x, int y) {
  for (int row = 0; row < icon.height; ++row) {
    const int dy = y + row;
    if (dy < 0 || dy >= dst.height) continue;
    for (int col = 0; col < icon.width; ++col) {
      const int dx = x + col;
      if (dx < 0 || dx >= dst.width) continue;
      const std::uint32_t s = icon.At(col, row);
      const unsigned a = s >> 24;
      const float factor = static_cast<float>(a) / 255.0f;
      std::uint32_t& d = dst.pixels[static_cast<std::size_t>(dy) * dst.width + dx];
      std::uint32_t out = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        // With alpha 128, an icon channel of 200 over 100 gives 100 (100.39 truncated) plus (100 *
        // 127 + 127) / 255 = 50, together 150. Alpha 0 keeps the old colour and 255 replaces it.
        const unsigned c = static_cast<unsigned>(static_cast<float>((s >> shift) & 255u) * factor);
        const unsigned old = (d >> shift) & 255u;
        out |= std::min(255u, c + (old * (255u - a) + 127u) / 255u) << shift;
      }
      d = out;
    }
  }
}

void ComposeMainMenuIcons(const std::optional<image::Image>& activeGame,
                          const std::optional<image::Image>& inactiveGame,
                          const std::optional<image::Image>& activeMedia,
                          const std::optional<image::Image>& inactiveMedia,
                          const std::optional<image::Image>& activeSettings,
                          const std::optional<image::Image>& inactiveSettings) {
  // Paired with ResumeRendering at the end; a return added in between would leave rendering
  // paused.
  state::PauseRendering();
  inactive = Composite(false, kInactiveFields, {&inactiveGame, &inactiveMedia, &inactiveSettings});
  active = Composite(true, kActiveFields, {&activeGame, &activeMedia, &activeSettings});
  combined = Black(128, 192);
  // Active icons go in the left column and inactive ones in the right, with game, media and
  // settings from top to bottom. The squares start at x = 16, 96 and 176 and include the
  // background behind the icons.
  for (int i = 0; i < 3; ++i) {
    CopySquare(active, 16 + 80 * i, 64, combined, 0, 64 * i);
    CopySquare(inactive, 16 + 80 * i, 64, combined, 64, 64 * i);
  }
  ShowImages();
  state::ResumeRendering();
}

void LoadCombinedIcons(const std::string& path) {
  image::Image sheet;
  // A file that cannot be read leaves the pictures and fields as they were.
  if (!os::FileExists(path) || !image::LoadImageFile(path, sheet)) return;
  // Positions beyond the sheet become 0, fully transparent, so a smaller sheet shows the
  // background there.
  auto cut = [&](int x, int y) {
    image::Image icon = Black(64, 64);
    for (int row = 0; row < 64; ++row)
      for (int col = 0; col < 64; ++col)
        icon.pixels[static_cast<std::size_t>(row) * 64 + col] =
            (x + col < sheet.width && y + row < sheet.height) ? sheet.At(x + col, y + row) : 0u;
    return icon;
  };
  // Same layout as the combined picture: x = 0 holds the active icons, x = 64 the inactive ones.
  ComposeMainMenuIcons(cut(0, 0), cut(64, 0), cut(0, 64), cut(64, 64), cut(0, 128), cut(64, 128));
  for (int field : kInactiveFields) ui::SetGadgetText(field, kFromCombined);
  for (int field : kActiveFields) ui::SetGadgetText(field, kFromCombined);
}

std::string SaveCombinedIcons(std::string path, std::string* error) {
  // The ending is compared in lower case: "icons.BMP" is kept, while "icons" becomes "icons.bmp".
  if (text::LowerTail(path, 4) != ".bmp") path += ".bmp";
  if (!os::WriteFileAtomic(path, image::EncodeBmp24(combined), error)) return {};
  return path;
}

void OpenMainMenuIconTool() {
  // A second call while the window is open does nothing, so the fields and pictures survive it.
  if (ui::IsWindow(kWindow)) return;
  if (!ui::OpenWindow(kWindow, {0, 0, 430, 520}, "Vantiro Alpha-Transparency Mainmenu Icon Tool",
                      ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowCentredOnParent,
                      ids::kMainWindow))
    return;
  for (const Row& r : kRows) {
    ui::AddText(kWindow, 0, {10, r.y, 160, 20}, r.label);
    ui::AddTextField(kWindow, r.field, {180, r.y, 190, 20}, "", ui::kTextReadOnly);
    ui::AddButton(kWindow, r.field + 1, {380, r.y, 40, 20}, "...");
  }
  ui::AddFrame(kWindow, 0, {10, 250, 408, 222}, "Preview");
  ui::AddImageView(kWindow, kInactivePreview, {20, 270, 256, 192});
  ui::AddImageView(kWindow, kCombinedView, {280, 270, 128, 192});
  ui::AddButton(kWindow, kReload, {10, 480, 130, 30}, "Reload Images");
  ui::AddButton(kWindow, kLoadCombined, {160, 480, 130, 30}, "Load combined Icons");
  ui::AddButton(kWindow, kSave, {310, 480, 110, 30}, "Save");
  // Nothing is composed yet: preview and result start black.
  inactive = Black(256, 192);
  active = Black(256, 192);
  combined = Black(128, 192);
  ShowImages();
}

void HandleIconToolEvent(int event, int gadget, int, int) {
  if (event != ui::kGadget || !ui::IsWindow(kWindow)) return;
  for (const Row& r : kRows) {
    if (gadget != r.field + 1) continue;
    const bool background = r.field == kBackgroundField;
    const std::string chosen = ImageFileRequester(
        r.requesterTitle,
        state::RequesterStart(state::FolderKind::Images, os::FileNameOf(ui::GadgetText(r.field))),
        background, background, true, false);
    if (chosen.empty()) return;
    ui::SetGadgetText(r.field, chosen);
    if (background) {
      Recompose();
    } else {
      ComposeMainMenuIcons({}, {}, {}, {}, {}, {});
    }
    return;
  }
  switch (gadget) {
    case kInactivePreview:
      showActive = !showActive;
      ShowImages();
      break;
    case kSave: {
      const std::string name = ui::SaveFileRequester(
          "Save Mainmenu Icons to", state::RequesterStart(state::FolderKind::Images),
          "Bitmap (*.bmp)|*.bmp", 0);
      std::string error;
      if (name.empty()) break;
      state::NoteChosenFile(state::FolderKind::Images, name);
      // The requester asked about the name chosen, not one completed here.
      if (text::LowerTail(name, 4) != ".bmp" && !ui::MayReplace(name + ".bmp")) break;
      const std::string written = SaveCombinedIcons(name, &error);
      if (written.empty()) {
        ui::ReportNotSaved("Mainmenu icons not saved:", name);
        ui::MessageBox("Error", "The icons could not be saved.\r\n\r\n" + error, ui::Icon::Error,
                       ui::Buttons::Ok);
      } else {
        ui::ReportSaved("Mainmenu icons saved:", written);
      }
      break;
    }
    case kLoadCombined: {
      const std::string name = Trimmed(ui::OpenFileRequester(
          "Load Combined Mainmenu Icons", state::RequesterStart(state::FolderKind::Images),
          "PNG (*.png)|*.png", 0));
      if (name.empty()) break;
      state::NoteChosenFile(state::FolderKind::Images, name);
      combinedMode = true;
      combinedPath = name;
      LoadCombinedIcons(name);
      break;
    }
    case kReload: Recompose(); break;
    default: break;
  }
}

}  // namespace tools
