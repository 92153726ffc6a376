#include "screens/view_captures.h"

#include <algorithm>

#include "font/font.h"
#include "screens/preview_surface.h"
#include "screens/status_line.h"
#include "screens/views.h"
#include "skin/skin.h"
#include "skin/skin_images.h"
#include "state/app_state.h"
#include "state/fonts.h"

namespace screens {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kDivider = 0xFF646464u;  // (100, 100, 100)
constexpr std::uint32_t kRule = 0xFFA0A0A0u;     // (160, 160, 160)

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

}  // namespace

image::Image DirectCapture::Capture(int view) {
  state::App().CurrentView = view;
  FrameInput input;
  input.renderMode = state::App().RenderMode.load();
  input.clock = clock.empty() ? ClockText() : clock;
  PreviewSurface surface;
  DrawBuiltInFrame({surface.Canvas(), skin::TheSkinImages(), input, scroll}, view);
  return ImageOfSurface(surface);
}

std::array<image::Image, 7> CaptureAllViews(CaptureSource& source) {
  std::array<image::Image, 7> captures;
  for (int view = 1; view <= 6; ++view) captures[view - 1] = source.Capture(view);
  state::App().RenderMode = 1;
  captures[6] = source.Capture(1);
  return captures;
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

}  // namespace screens
