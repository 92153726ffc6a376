// The pictures of the documentation (docs/pictures/), drawn from the built-in
// skin by the program's own skin loading, views and text: the five bitmaps
// with their pieces marked, where each of the seven colours paints in each
// view, the selection transparency and the 16-bit simulation.
//
//   tavrel_doc_pictures --write DIR   writes every picture into DIR
//   tavrel_doc_pictures --check DIR   compares DIR's pictures with fresh ones,
//                                     pixel for pixel; exit code 1 and the
//                                     pictures that differ when any does
//   tavrel_doc_pictures --export-builtin DIR
//   tavrel_doc_pictures --export-template DIR
//                                     writes the built-in skin (as "Export
//                                     Halvek Skin" does) or the "New Skin"
//                                     template into DIR, for the examples
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "image/canvas.h"
#include "image/display_image.h"
#include "image/image.h"
#include "os/embedded_assets.h"
#include "os/file_io.h"
#include "screens/draw.h"
#include "screens/frame_input.h"
#include "screens/preview_surface.h"
#include "screens/sample_list.h"
#include "screens/scroll_state.h"
#include "screens/view_frame.h"
#include "screens/views.h"
#include "skin/builtin_skins.h"
#include "skin/skin.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "state/app_state.h"
#include "state/fonts.h"

namespace {

using skin::Colour;

// Colours as written in skin.xml (RRGGBB) to the program's colours.
constexpr Colour Rgb(std::uint32_t rrggbb) {
  return static_cast<Colour>(((rrggbb >> 16) & 0xFFu) | (rrggbb & 0xFF00u) |
                             ((rrggbb & 0xFFu) << 16));
}
constexpr Colour kInk = Rgb(0x202020);
constexpr Colour kGreyInk = Rgb(0x707070);
constexpr Colour kMark = Rgb(0xE00000);

// A picture being drawn: 0x00RRGGBB pixels, white at first.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0xFFFFFFu) {}
  image::Canvas Canvas() { return {pixels.data(), width, height, width}; }
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Copies `width` x `height` pixels of `source` (a canvas view) from
// (sx, sy) to (x, y) of the picture, each pixel as a scale x scale block.
void PutScaled(Picture& p, const image::Canvas& source, int sx, int sy, int width, int height,
               int x, int y, int scale) {
  for (int v = 0; v < height * scale; ++v)
    for (int u = 0; u < width * scale; ++u) {
      const int tx = x + u, ty = y + v;
      if (tx < 0 || ty < 0 || tx >= p.width || ty >= p.height) continue;
      p.At(tx, ty) = source.Row(sy + v / scale)[sx + u / scale];
    }
}

image::Canvas CanvasOf(const image::DisplayImage& image) {
  // The skin's sheets are read, never written, through this view.
  auto* pixels =
      const_cast<std::uint32_t*>(image.pixels->data.data());  // NOLINT(*-const-cast): read only
  return {pixels, image.pixels->width, image.pixels->height, image.pixels->width};
}

void Text(Picture& p, int x, int y, std::string_view text, Colour colour = kInk) {
  screens::DrawText(p.Canvas(), x, y, text, colour);
}

void Outline(Picture& p, int x, int y, int w, int h, Colour colour = kMark) {
  screens::FrameBox(p.Canvas(), x, y, w, h, colour);
  screens::FrameBox(p.Canvas(), x + 1, y + 1, w - 2, h - 2, colour);
}

// ---- Frames of the built-in simulation, in screenshot drawing.

screens::PreviewSurface DrawFrame(int view, int px = screens::kOutsideX,
                                  int py = screens::kOutsideY) {
  screens::FrameInput input;
  input.renderMode = 2;
  input.clock = "12:00:00";
  input.px = px;
  input.py = py;
  screens::ScrollState scroll;
  screens::PreviewSurface surface;
  const screens::ViewFrame frame{surface.Canvas(), skin::TheSkinImages(), input, scroll};
  screens::DrawBuiltInFrame(frame, view);
  return surface;
}

constexpr std::array<const char*, 7> kViewNames = {
    "", "Main Menu", "Rom View", "File View", "Cheat View", "Settings", "Act. Cheats"};

// ---- The pictures.

Picture MenuIcons() {
  const int scale = 2, left = 10, top = 30;
  Picture p(490, top + 192 * scale + 12);
  const image::DisplayImage& sheet = skin::TheSkinImages().MenuIconSheet;
  PutScaled(p, CanvasOf(sheet), 0, 0, 128, 192, left, top, scale);
  Text(p, left + 26, 10, "highlighted");
  Text(p, left + 64 * scale + 38, 10, "normal");
  static const char* entries[] = {"1  Games / Homebrew", "2  Media", "3  Settings / Misc"};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column)
      Outline(p, left + column * 64 * scale, top + row * 64 * scale, 64 * scale, 64 * scale);
    const int y = top + row * 64 * scale + 44;
    Text(p, 290, y, entries[row]);
    Text(p, 290, y + 16, "highlighted: x 0, y " + std::to_string(64 * row), kGreyInk);
    Text(p, 290, y + 30, "normal: x 64, y " + std::to_string(64 * row), kGreyInk);
    Text(p, 290, y + 44, "each 64 x 64", kGreyInk);
  }
  return p;
}

Picture CheatIcons() {
  const int scale = 6, left = 10, top = 10;
  Picture p(420, top + 48 * scale + 12);
  PutScaled(p, CanvasOf(skin::TheSkinImages().CheatIconSheet), 0, 0, 32, 48, left, top, scale);
  static const char* meanings[] = {"closed group",     "open group",
                                   "cheat of group 1", "cheat of group 1, on",
                                   "cheat of group 3", "cheat of group 3, on"};
  for (int icon = 1; icon <= 6; ++icon) {
    const image::Rect r = skin::CheatIconRect(icon);
    Outline(p, left + r.x * scale, top + r.y * scale, 16 * scale, 16 * scale);
    const int y = top + r.y * scale + 26 + (icon % 2 == 0 ? 30 : 0);
    Text(p, 220, y,
         std::to_string(icon) + "  " + meanings[icon - 1] + " (" + (icon % 2 ? "left" : "right") +
             ")");
  }
  Text(p, 220, top + 48 * scale - 16, "each 16 x 16", kGreyInk);
  return p;
}

Picture Scrollbar() {
  const int scale = 6, left = 10, top = 10;
  Picture p(330, top + 64 * scale + 12);
  PutScaled(p, CanvasOf(skin::TheSkinImages().ScrollbarStrip), 0, 0, 8, 64, left, top, scale);
  Outline(p, left, top, 8 * scale, 48 * scale);
  Outline(p, left, top + 48 * scale, 8 * scale, 16 * scale);
  Text(p, 80, top + 24 * scale - 14, "thumb: y 0, 8 x 48");
  Text(p, 80, top + 24 * scale + 2, "moves along the track", kGreyInk);
  Text(p, 80, top + 56 * scale - 14, "track tile: y 48, 8 x 16");
  Text(p, 80, top + 56 * scale + 2, "repeated ten times down the track", kGreyInk);
  return p;
}

// The bottom background with the helper graphic ("Export Skin Helper
// Graphic") laid over it, twice the size.
Picture BottomScreen() {
  const int scale = 2;
  Picture p(256 * scale, 192 * scale);
  const image::DisplayImage& bottom = skin::TheSkinImages().BottomBackground;
  PutScaled(p, CanvasOf(bottom), 0, 0, 256, 192, 0, 0, scale);
  image::Image helper;
  const auto png = os::EmbeddedAsset(skin::kHelperGraphicAsset);
  if (!image::DecodePng(png, helper)) return p;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t h = helper.At(x / scale, y / scale);
      const std::uint32_t a = h >> 24;
      std::uint32_t& d = p.At(x, y);
      std::uint32_t out = 0;
      for (int shift : {0, 8, 16}) {
        const std::uint32_t s = (h >> shift) & 0xFFu, t = (d >> shift) & 0xFFu;
        out |= ((s * a + t * (255 - a) + 127) / 255) << shift;
      }
      d = out;
    }
  return p;
}

// One of the seven colours: its skin.xml element, the XML editor's caption,
// its field and the colour it is marked with.
struct SkinColour {
  const char* element;
  const char* caption;
  std::atomic<Colour> skin::Skin::*field;
  Colour marker;
};
const std::array<SkinColour, 7> kColours = {{
    {"window-fill", "Window Backgroundcolor", &skin::Skin::windowFill, Rgb(0xFFD000)},
    {"window-border", "Window Bordercolor", &skin::Skin::windowBorder, Rgb(0xFF7000)},
    {"button-fill", "Button Color", &skin::Skin::buttonFill, Rgb(0x00C0FF)},
    {"text-list", "List Textcolor", &skin::Skin::textList, Rgb(0x2040FF)},
    {"text-window", "Window Textcolor", &skin::Skin::textWindow, Rgb(0x00A000)},
    {"text-status", "Statusbar Textcolor", &skin::Skin::textStatus, Rgb(0xE00000)},
    {"selection", "Selection Color", &skin::Skin::selectionColour, Rgb(0xD000D0)},
}};

void SetColour(const SkinColour& c, Colour value) {
  (skin::TheSkin().*c.field).store(value);
  if (c.field == &skin::Skin::selectionColour) skin::BuildSelectionBars(value);
}

// Where each colour paints in a view: the frame drawn again with that colour
// changed to its opposite; every pixel that changes is the colour's.
Picture ColourAreas(int view) {
  const int scale = 2, legendX = 256 * scale + 20;
  Picture p(legendX + 200, 192 * scale + 20);
  const screens::PreviewSurface normal = DrawFrame(view);
  // Every pixel of the bottom screen, light grey, then the colours' areas.
  std::vector<std::uint32_t> marked(256 * 192);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x) {
      const std::uint32_t c = normal.At(x, 200 + y);
      const std::uint32_t lum =
          (((c >> 16) & 0xFFu) * 3 + ((c >> 8) & 0xFFu) * 6 + (c & 0xFFu)) / 10;
      const std::uint32_t g = 175 + lum * 80 / 255;
      marked[static_cast<std::size_t>(y) * 256 + x] = (g << 16) | (g << 8) | g;
    }
  int legendY = 10;
  Text(p, legendX, legendY, std::string("View ") + std::to_string(view) + ": " + kViewNames[view]);
  legendY += 24;
  for (const SkinColour& c : kColours) {
    const Colour before = (skin::TheSkin().*c.field).load();
    SetColour(c, before ^ 0xFFFFFF);
    const screens::PreviewSurface changed = DrawFrame(view);
    SetColour(c, before);
    bool used = false;
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 256; ++x)
        if (changed.At(x, 200 + y) != normal.At(x, 200 + y)) {
          marked[static_cast<std::size_t>(y) * 256 + x] = image::SurfacePixel(c.marker);
          used = true;
        }
    if (!used) continue;
    screens::FillBox(p.Canvas(), legendX, legendY + 1, 14, 14, c.marker);
    Text(p, legendX + 20, legendY, c.element);
    Text(p, legendX + 20, legendY + 14, c.caption, kGreyInk);
    legendY += 34;
  }
  const image::Canvas source{marked.data(), 256, 192, 256};
  PutScaled(p, source, 0, 0, 256, 192, 10, 10, scale);
  return p;
}

// The Rom View's second row with its bar at four selection transparencies.
Picture SelectionTransparency() {
  static const int levels[] = {1, 3, 8, 15};
  Picture p(2 * 266 + 10, 2 * (26 + 80) + 10);
  const std::int32_t before = skin::TheSkin().selectionTransparency.load();
  for (int i = 0; i < 4; ++i) {
    skin::TheSkin().selectionTransparency.store(levels[i]);
    screens::PreviewSurface frame = DrawFrame(2);
    const int x = 10 + (i % 2) * 266, y = 10 + (i / 2) * 106;
    std::string caption = "transparency=\"" + std::to_string(levels[i]) + "\"";
    if (levels[i] == 1) caption += "  (1 High Transparency)";
    if (levels[i] == 15) caption += "  (15 Low Transparency)";
    if (levels[i] == 3) caption += "  (the built-in skin)";
    Text(p, x, y, caption);
    PutScaled(p, frame.Canvas(), 0, 200 + 16, 256, 80, x, y + 20, 1);
  }
  skin::TheSkin().selectionTransparency.store(before);
  return p;
}

// The same corner of the top screen in full colour and with "Simulate 16 bit
// Colors", four times the size.
Picture SixteenBit() {
  const int scale = 4, sx = 96, sy = 40, w = 64, h = 48;
  Picture p(3 * (w * scale + 10) + 10, h * scale + 40);
  screens::PreviewSurface full = DrawFrame(1);
  state::App().ColourMode = 2;
  skin::LoadBuiltInSkinData();
  screens::PreviewSurface reduced = DrawFrame(1);
  state::App().ColourMode = 1;
  skin::LoadBuiltInSkinData();
  Text(p, 10, 10, "full colour");
  Text(p, 20 + w * scale, 10, "Simulate 16 bit Colors");
  PutScaled(p, full.Canvas(), sx, sy, w, h, 10, 30, scale);
  PutScaled(p, reduced.Canvas(), sx, sy, w, h, 20 + w * scale, 30, scale);
  // How far each pixel moved (the largest channel change, 0 to 7), darker
  // the further: the reduction keeps each channel's top five bits.
  std::vector<std::uint32_t> changed(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t a = full.At(sx + x, sy + y), b = reduced.At(sx + x, sy + y);
      int most = 0;
      for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                       static_cast<int>((b >> shift) & 0xFFu)));
      const auto g = static_cast<std::uint32_t>(255 - std::min(most, 7) * 32);
      changed[static_cast<std::size_t>(y) * w + x] = (g << 16) | (g << 8) | g;
    }
  Text(p, 30 + 2 * w * scale, 10, "how far each pixel moved (0 to 7)");
  PutScaled(p, {changed.data(), w, h, w}, 0, 0, w, h, 30 + 2 * w * scale, 30, scale);
  return p;
}

// The six views as screenshots draw them, with their names.
Picture Views() {
  Picture p(3 * 266 + 10, 2 * (392 + 26) + 10);
  for (int view = 1; view <= 6; ++view) {
    screens::PreviewSurface frame = DrawFrame(view);
    const int x = 10 + ((view - 1) % 3) * 266, y = 10 + ((view - 1) / 3) * 418;
    Text(p, x, y, std::to_string(view) + "  " + kViewNames[view]);
    PutScaled(p, frame.Canvas(), 0, 0, 256, 392, x, y + 20, 1);
  }
  return p;
}

struct Named {
  const char* file;
  std::function<Picture()> draw;
};

std::vector<Named> AllPictures() {
  std::vector<Named> all = {
      {"views.png", Views},
      {"menu-icons.png", MenuIcons},
      {"cheat-icons.png", CheatIcons},
      {"scrollbar.png", Scrollbar},
      {"bottom-screen.png", BottomScreen},
      {"selection-transparency.png", SelectionTransparency},
      {"sixteen-bit.png", SixteenBit},
  };
  static const char* viewFiles[] = {"",
                                    "colours-menu.png",
                                    "colours-rom.png",
                                    "colours-file.png",
                                    "colours-cheat.png",
                                    "colours-settings.png",
                                    "colours-actcheat.png"};
  for (int view = 1; view <= 6; ++view)
    all.push_back({viewFiles[view], [view] { return ColourAreas(view); }});
  return all;
}

image::Image ToImage(const Picture& p) {
  image::Image out;
  out.width = p.width;
  out.height = p.height;
  out.bitsPerPixel = 24;
  out.pixels.resize(p.pixels.size());
  for (std::size_t i = 0; i < p.pixels.size(); ++i) out.pixels[i] = 0xFF000000u | p.pixels[i];
  return out;
}

int Write(const std::string& folder) {
  for (const Named& n : AllPictures()) {
    std::vector<std::uint8_t> png;
    std::string error;
    const std::string path = folder + "/" + n.file;
    if (!image::EncodePng24(ToImage(n.draw()), png, &error) ||
        !os::WriteFileAtomic(path, png, &error)) {
      std::fprintf(stderr, "tavrel_doc_pictures: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}

// Pixels are compared, not bytes: the PNG writer may change its compression.
int Check(const std::string& folder) {
  int differing = 0;
  for (const Named& n : AllPictures()) {
    const std::string path = folder + "/" + n.file;
    const image::Image want = ToImage(n.draw());
    image::Image have;
    std::string error;
    if (!image::LoadImageFile(path, have, &error)) {
      std::fprintf(stderr, "%s: cannot be read (%s)\n", path.c_str(), error.c_str());
      ++differing;
      continue;
    }
    if (have.width != want.width || have.height != want.height) {
      std::fprintf(stderr, "%s: is %d x %d, the program now draws %d x %d\n", path.c_str(),
                   have.width, have.height, want.width, want.height);
      ++differing;
      continue;
    }
    std::size_t count = 0, first = 0;
    for (std::size_t i = 0; i < want.pixels.size(); ++i)
      if ((have.pixels[i] & 0xFFFFFFu) != (want.pixels[i] & 0xFFFFFFu) && count++ == 0) first = i;
    if (count > 0) {
      std::fprintf(stderr,
                   "%s: %zu pixels differ from what the program draws now, first at (%zu, %zu)\n",
                   path.c_str(), count, first % static_cast<std::size_t>(want.width),
                   first / static_cast<std::size_t>(want.width));
      ++differing;
    }
  }
  if (differing > 0)
    std::fprintf(stderr,
                 "%d pictures are out of date; tests/docs/regenerate_pictures.sh BUILD_DIR draws "
                 "them again\n",
                 differing);
  return differing > 0 ? 1 : 0;
}

int Export(const std::string& folder, bool templateSkin) {
  using skin::BuiltInImage;
  struct File {
    const char* name;
    BuiltInImage image;
  };
  static const File defaults[] = {{"bottom_bg.bmp", BuiltInImage::DefaultBottom},
                                  {"top_bg.bmp", BuiltInImage::DefaultTop},
                                  {"scrollbar.bmp", BuiltInImage::DefaultScrollbar},
                                  {"icons_menu.bmp", BuiltInImage::DefaultMenuIcons},
                                  {"icons_cheat.bmp", BuiltInImage::DefaultCheatIcons}};
  static const File templates[] = {{"bg_bottom.bmp", BuiltInImage::TemplateBottom},
                                   {"bg_top.bmp", BuiltInImage::TemplateTop},
                                   {"scrollbar.bmp", BuiltInImage::TemplateScrollbar},
                                   {"icons_menu.bmp", BuiltInImage::TemplateMenuIcons},
                                   {"icons_cheat.bmp", BuiltInImage::TemplateCheatIcons}};
  std::string error;
  bool ok = skin::WriteBuiltInText(folder + "/skin.xml",
                                   templateSkin ? skin::NewSkinTemplate : skin::BuiltInDefaultSkin,
                                   &error);
  for (const File& f : templateSkin ? templates : defaults)
    ok = ok && skin::WriteBuiltInBitmap(folder + "/" + f.name, f.image, &error);
  if (!ok) std::fprintf(stderr, "tavrel_doc_pictures: %s: %s\n", folder.c_str(), error.c_str());
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() != 2) {
    std::fputs(
        "usage: tavrel_doc_pictures --write DIR | --check DIR | --export-builtin DIR | "
        "--export-template DIR\n",
        stderr);
    return 2;
  }
  if (args[0] == "--export-builtin") return Export(args[1], false);
  if (args[0] == "--export-template") return Export(args[1], true);
  state::SetAppStateDefaults();
  state::UiFont();
  screens::BuildSampleList();
  skin::LoadBuiltInSkinData();
  if (args[0] == "--write") return Write(args[1]);
  if (args[0] == "--check") return Check(args[1]);
  std::fprintf(stderr, "tavrel_doc_pictures: unknown option %s\n", args[0].c_str());
  return 2;
}
