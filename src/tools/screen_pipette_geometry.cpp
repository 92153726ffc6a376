// The pipette's arithmetic and its magnifier picture.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "font/font.h"
#include "image/canvas.h"
#include "tools/screen_pipette.h"

namespace tools {

namespace {

constexpr int kMagnifierW = 200, kMagnifierH = 130;
constexpr std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// Drops writes outside the image, so boxes, outlines and the marker may hang over an edge without
// corrupting memory.
void Put(image::Image& im, int x, int y, std::uint32_t argb) {
  if (x >= 0 && y >= 0 && x < im.width && y < im.height)
    im.pixels[static_cast<std::size_t>(y) * im.width + x] = argb;
}

void FillBox(image::Image& im, int x, int y, int w, int h, std::uint32_t argb) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) Put(im, xx, yy, argb);
}

void Outline(image::Image& im, int x, int y, int w, int h, std::uint32_t argb) {
  for (int i = 0; i < w; ++i) Put(im, x + i, y, argb), Put(im, x + i, y + h - 1, argb);
  for (int i = 0; i < h; ++i) Put(im, x, y + i, argb), Put(im, x + w - 1, y + i, argb);
}

// Both fonts are opened on the first call and held by the static array, so the raw pointer stays
// valid afterwards. A size other than 10 gets the 8 point font; null means it did not open.
const font::Font* PipetteFont(int pointSize) {
  static std::shared_ptr<const font::Font> fonts[2] = {font::OpenFont({"Arial", 10, false, 96}),
                                                       font::OpenFont({"Arial", 8, false, 96})};
  return (pointSize == 10 ? fonts[0] : fonts[1]).get();
}

void Text(image::Image& im, int pointSize, int x, int y, const std::string& text,
          std::uint32_t rgb) {
  const font::Font* font = PipetteFont(pointSize);
  if (!font) return;
  image::Canvas canvas{im.pixels.data(), im.width, im.height, im.width};
  font::RenderText(*font, canvas, x, y, text, rgb);
}

// Decimal and hexadecimal side by side: "R" with 10 gives "R: 010 / 0A".
std::string ChannelLine(const char* name, int value) {
  char line[32];
  std::snprintf(line, sizeof line, "%s: %03d / %02X", name, value, value);
  return line;
}

}  // namespace

PipetteGeometry PipetteGeometryAt(int mx, int my, int w, int h) {
  PipetteGeometry g;
  // The window sits 20 pixels right of the pointer, or flips to end 20 pixels left of it where it
  // would cross the edge. On a 1920 wide screen, mx 1700 gives 1720, but 1701 gives 1481.
  g.windowX = mx + 20 > w - kMagnifierW ? mx - 220 : mx + 20;
  g.windowY = my + 20 > h - kMagnifierH ? my - 150 : my + 20;
  g.grabX = std::min(std::max(mx - 4, 0), w - 10);
  g.grabY = std::min(std::max(my - 4, 0), h - 10);
  // Zero while the pointer's pixel is the fifth of the ten. Near an edge the clamped grab area
  // stops following and the marker moves instead: mx 0 gives grabX 0, offsetX 40 and markerX 0; mx
  // 1919 of 1920 gives grabX 1910, offsetX -50 and markerX 90.
  g.offsetX = (g.grabX - (mx - 4)) * 10;
  g.offsetY = (g.grabY - (my - 4)) * 10;
  return g;
}

image::Image DrawMagnifier(const image::Image& screenshot, int mx, int my, skin::Colour* colour) {
  const PipetteGeometry g = PipetteGeometryAt(mx, my, screenshot.width, screenshot.height);
  // The 10 x 10 area enlarged by repeating each pixel as a 10 x 10 block, so
  // the colour read from the block under the pointer is the screen pixel's
  // own. Pixels outside the screen (a screen narrower than 10) are black.
  image::Image big;
  big.width = big.height = 100;
  big.bitsPerPixel = 24;
  big.pixels.assign(100 * 100, kBlack);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const int sx = g.grabX + x / 10, sy = g.grabY + y / 10;
      if (sx >= 0 && sy >= 0 && sx < screenshot.width && sy < screenshot.height)
        big.pixels[static_cast<std::size_t>(y) * 100 + x] = screenshot.At(sx, sy) | kBlack;
    }
  // A pointer beyond the screen would sample outside the enlargement: mx -1 gives sampleX -1,
  // clamped to 0.
  const int cx = std::clamp(g.sampleX(), 0, 99), cy = std::clamp(g.sampleY(), 0, 99);
  // Must be read before the marker is drawn, as the marker's outline covers this very pixel.
  const std::uint32_t picked = big.At(cx, cy);
  const int r = (picked >> 16) & 255, gr = (picked >> 8) & 255, b = picked & 255;
  // Red moves to the lowest byte: pixel 0xFF8000 becomes 255 + 128 * 256 = 33023.
  if (colour) *colour = r + gr * 256 + b * 65536;
  for (int i = 0; i < 10; ++i) {
    Put(big, g.markerX() + i, g.markerY() + i, kWhite);
    Put(big, g.markerX() + 9 - i, g.markerY() + i, kWhite);
  }
  Outline(big, g.markerX(), g.markerY(), 10, 10, kBlack);

  image::Image m;
  m.width = kMagnifierW, m.height = kMagnifierH, m.bitsPerPixel = 24;
  m.pixels.assign(static_cast<std::size_t>(kMagnifierW) * kMagnifierH, 0xFFFFFFBDu);
  Outline(m, 0, 0, kMagnifierW, kMagnifierH, kBlack);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) Put(m, 5 + x, 5 + y, big.At(x, y));
  Outline(m, 5, 5, 100, 100, kBlack);
  FillBox(m, 110, 80, 85, 25, picked | kBlack);
  Outline(m, 110, 80, 85, 25, kBlack);
  Text(m, 10, 110, 5, ChannelLine("R", r), 0x000000);
  Text(m, 10, 110, 20, ChannelLine("G", gr), 0x000000);
  Text(m, 10, 110, 35, ChannelLine("B", b), 0x000000);
  const std::string hint = "Left Click: Set Color / Right Click: Abort";
  const font::Font* small = PipetteFont(8);
  const int width = small ? font::MeasureText(*small, hint) : 0;
  // Centres the hint on the 200 pixel width.
  Text(m, 8, 100 - width / 2, 112, hint, 0x808080);
  return m;
}

}  // namespace tools
