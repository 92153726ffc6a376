// The skin author's overlay guide and the colour picker's gradient field.
#include <cmath>

#include "pictures.h"

namespace gen {

Image HelperGraphic() {
  Layer l(256, 192);
  const Color black = Rgb(0, 0, 0);
  for (int x = 0; x < 256; ++x) {
    l.Set(x, 16, black);
    l.Set(x, 175, black);
  }
  // Each outline encloses a 64 x 64 icon place at (left + 1, 64).
  for (int left : {15, 95, 175}) {
    for (int i = 0; i <= 65; ++i) {
      l.Set(left + i, 63, black);
      l.Set(left + i, 128, black);
      l.Set(left, 63 + i, black);
      l.Set(left + 65, 63 + i, black);
    }
  }
  // Corner marks, half see-through.
  const Color mark = Rgb(128, 128, 128, 0.5f);
  for (int cx : {0, 255})
    for (int cy : {0, 191}) {
      int dx = cx == 0 ? 1 : -1, dy = cy == 0 ? 1 : -1;
      l.Set(cx, cy, mark);
      l.Set(cx + dx, cy, mark);
      l.Set(cx, cy + dy, mark);
    }

  Font font("Arial", 9);
  const Color ink = Rgb(48, 48, 48);
  const int cap = font.CapHeight();
  font.Draw(l, 253 - font.Width("TOP STATUSBAR"), 19 + cap, "TOP STATUSBAR", ink);
  font.Draw(l, 253 - font.Width("BOTTOM STATUSBAR"), 172, "BOTTOM STATUSBAR", ink);
  const char* names[3] = {"GAME ICON", "MEDIA ICON", "MISC ICON"};
  for (int i = 0; i < 3; ++i) font.Draw(l, 15 + 80 * i, 131 + cap, names[i], ink);
  return Straight(l);
}

// Pixel (x, y) is the HSL colour with hue 360 (x + 0.5) / 144 degrees,
// saturation 1 - y / 151 and lightness 1/2; each channel is scaled to 0..255
// and rounded to nearest, halves away from zero (so the grey bottom row,
// 127.5 exactly, comes out as 128).
Image GradientField() {
  Image out;
  out.width = 142;
  out.height = 152;
  out.rgba.assign(142 * 152 * 4, 0);
  for (int y = 0; y < 152; ++y)
    for (int x = 0; x < 142; ++x) {
      double h = 360.0 * (x + 0.5) / 144 / 60;  // sextant position, 0..6
      double chroma = 1.0 - y / 151.0;          // (1 - |2L - 1|) S with L = 1/2
      double second = chroma * (1 - std::abs(std::fmod(h, 2.0) - 1));
      double m = 0.5 - chroma / 2;
      double rgb[3] = {0, 0, 0};
      switch (static_cast<int>(h)) {
        case 0: rgb[0] = chroma, rgb[1] = second; break;
        case 1: rgb[0] = second, rgb[1] = chroma; break;
        case 2: rgb[1] = chroma, rgb[2] = second; break;
        case 3: rgb[1] = second, rgb[2] = chroma; break;
        case 4: rgb[0] = second, rgb[2] = chroma; break;
        default: rgb[0] = chroma, rgb[2] = second; break;
      }
      std::uint8_t c[3];
      for (int i = 0; i < 3; ++i) c[i] = static_cast<std::uint8_t>(std::lround((rgb[i] + m) * 255));
      out.Put(x, y, c[0], c[1], c[2]);
    }
  return out;
}

}  // namespace gen
