#include "screens/draw.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "font/font.h"
#include "image/pixel_fill.h"
#include "screens/draw_memo.h"
#include "state/fonts.h"

namespace screens {

namespace {

// The part of a w x h block at (x, y) that lies on the target, with the
// offsets into the block it starts at.
struct Clip {
  // dx, dy is the first target pixel and sx, sy the matching one in the block. w and h can turn
  // negative when the block misses the target, so test Empty before using the rest.
  int dx, dy, sx, sy, w, h;
  bool Empty() const { return w <= 0 || h <= 0; }
};

Clip ClipBlock(const image::Canvas& t, int x, int y, int w, int h) {
  Clip c{x, y, 0, 0, w, h};
  // At x -5 a block 16 wide gives sx 5, w 11 and dx 0. At x 250 on a target 256 wide, the limit
  // further down leaves w 6.
  if (c.dx < 0) c.sx = -c.dx, c.w += c.dx, c.dx = 0;
  if (c.dy < 0) c.sy = -c.dy, c.h += c.dy, c.dy = 0;
  c.w = std::min(c.w, t.width - c.dx);
  c.h = std::min(c.h, t.height - c.dy);
  return c;
}

// T[w][v] laid out by w so one opacity's column is a contiguous row of 256.
struct Table {
  std::array<std::array<std::uint16_t, 256>, 256> byWeight;
  Table() {
    for (int w = 0; w < 256; ++w) {
      // Integer division makes this a stepped scale: w 127 gives divisor 510, so v 200 becomes
      // 51200 / 510 = 100. At w 255 the divisor is 255 and v 255 yields 256, which is why entries
      // need 16 bits.
      const int divisor = 65280 / (w + 1);
      for (int v = 0; v < 256; ++v) byWeight[w][v] = static_cast<std::uint16_t>(256 * v / divisor);
    }
  }
};

const Table& TheTable() {
  static const Table table;  // thread-safe, built on first use
  return table;
}

void AppendNumber(std::string& to, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  to.append(digits, end);
}

// The image can be a cut-out of a larger sheet, so rows are the sheet's width apart, not the
// cut-out's.
const std::uint32_t* SourceRow(const image::DisplayImage& image, int row) {
  return image.pixels->data.data() +
         static_cast<std::size_t>(image.source.y + row) * image.pixels->width + image.source.x;
}

}  // namespace

// The arguments come in the opposite order to the table's indices. Neither is checked; both must
// be 0 to 255.
int BlendTable(int v, int w) { return TheTable().byWeight[w][v]; }

void ClearSurface(const image::Canvas& target, skin::Colour colour) {
  const std::uint32_t p = image::SurfacePixel(colour);
  if (target.stride == target.width) {  // the rows follow one another: one run
    image::FillPixels(target.pixels, static_cast<std::size_t>(target.width) * target.height, p);
    return;
  }
  for (int y = 0; y < target.height; ++y)
    image::FillPixels(target.Row(y), static_cast<std::size_t>(target.width), p);
}

void DrawImage(const image::Canvas& target, const image::DisplayImage& image, int x, int y) {
  if (image.Empty()) return;
  Clip c = ClipBlock(target, x, y, image.Width(), image.Height());
  if (c.Empty()) return;
  // Whole pixels are copied, key colour and black included. Being memcpy, this needs source and
  // target memory that do not overlap.
  for (int row = 0; row < c.h; ++row)
    std::memcpy(target.Row(c.dy + row) + c.dx, SourceRow(image, c.sy + row) + c.sx,
                static_cast<std::size_t>(c.w) * sizeof(std::uint32_t));
}

void DrawImageKeyed(const image::Canvas& target, const image::DisplayImage& image, int x, int y) {
  if (image.Empty()) return;
  Clip c = ClipBlock(target, x, y, image.Width(), image.Height());
  if (c.Empty()) return;
  // The comparison takes all 32 bits, so a pixel differing from the key only in its top byte is
  // drawn.
  const std::uint32_t key = image.transparent;
  for (int row = 0; row < c.h; ++row) {
    const std::uint32_t* src = SourceRow(image, c.sy + row) + c.sx;
    std::uint32_t* dst = target.Row(c.dy + row) + c.dx;
    for (int i = 0; i < c.w; ++i)
      if (src[i] != key) dst[i] = src[i];
  }
}

namespace {

// Opacity must be 1 to 255, because 256 - opacity is a table index as well and 0 would reach past
// the last row. The caller clamps it and rules out empty images.
void BlendImage(const image::Canvas& target, const image::DisplayImage& image, int x, int y,
                int opacity) {
  Clip c = ClipBlock(target, x, y, image.Width(), image.Height());
  if (c.Empty()) return;
  const std::uint16_t* ts = TheTable().byWeight[opacity].data();
  // At opacity 128 both weights are 128 and the divisor is 506: source 200 over surface 100 gives
  // 101 + 50 = 151. White over white gives 129 + 129 = 258, hence the clamp.
  const std::uint16_t* td = TheTable().byWeight[256 - opacity].data();
  // min(255, sum) through a table: the sum of two entries is at most 512.
  static const auto clamp = [] {
    std::array<std::uint8_t, 513> t{};
    for (int v = 0; v <= 512; ++v) t[v] = static_cast<std::uint8_t>(std::min(v, 255));
    return t;
  }();
  if (image.pixels->solid) {
    // One source colour: each output channel depends on the surface's
    // channel alone, so three 256-entry tables give the whole pixel.
    const std::uint32_t s = *image.pixels->solid;
    if ((s & 0xFFFFFFu) == 0) return;  // pure black is never drawn
    std::array<std::uint32_t, 256> tr, tg, tb;
    for (int v = 0; v < 256; ++v) {
      tr[v] = std::uint32_t{clamp[ts[(s >> 16) & 255u] + td[v]]} << 16;
      tg[v] = std::uint32_t{clamp[ts[(s >> 8) & 255u] + td[v]]} << 8;
      tb[v] = clamp[ts[s & 255u] + td[v]];
    }
    for (int row = 0; row < c.h; ++row) {
      std::uint32_t* dst = target.Row(c.dy + row) + c.dx;
      for (int i = 0; i < c.w; ++i) {
        const std::uint32_t d = dst[i];
        // The channels do not overlap, so OR joins them; the top byte becomes 0, as in the
        // per-pixel loop below.
        dst[i] = tr[(d >> 16) & 255u] | tg[(d >> 8) & 255u] | tb[d & 255u];
      }
    }
    return;
  }
  for (int row = 0; row < c.h; ++row) {
    const std::uint32_t* src = SourceRow(image, c.sy + row) + c.sx;
    std::uint32_t* dst = target.Row(c.dy + row) + c.dx;
    for (int i = 0; i < c.w; ++i) {
      const std::uint32_t s = src[i];
      if ((s & 0xFFFFFFu) == 0) continue;  // pure black is never drawn
      const std::uint32_t d = dst[i];
      const std::uint32_t r = clamp[ts[(s >> 16) & 255u] + td[(d >> 16) & 255u]];
      const std::uint32_t g = clamp[ts[(s >> 8) & 255u] + td[(d >> 8) & 255u]];
      const std::uint32_t b = clamp[ts[s & 255u] + td[d & 255u]];
      dst[i] = (r << 16) | (g << 8) | b;
    }
  }
}

}  // namespace

void DrawImageBlended(const image::Canvas& target, const image::DisplayImage& image, int x, int y,
                      int opacity) {
  if (image.Empty()) return;
  opacity = std::clamp(opacity, 1, 255);
  // The bars are blended over the same background frame after frame.
  char text[96];
  std::snprintf(text, sizeof text, "blend %p %d,%d,%d,%d at %d,%d / %d",
                static_cast<const void*>(image.pixels.get()), image.source.x, image.source.y,
                image.source.width, image.source.height, x, y, opacity);
  thread_local std::string key;
  key.assign(text);
  DrawRemembered(target, {x, y, image.Width(), image.Height()}, key, image.pixels,
                 [&] { BlendImage(target, image, x, y, opacity); });
}

void FillBox(const image::Canvas& target, int x, int y, int w, int h, skin::Colour colour) {
  Clip c = ClipBlock(target, x, y, w, h);
  if (c.Empty()) return;
  const std::uint32_t p = image::SurfacePixel(colour);
  for (int row = 0; row < c.h; ++row)
    image::FillPixels(target.Row(c.dy + row) + c.dx, static_cast<std::size_t>(c.w), p);
}

void FrameBox(const image::Canvas& target, int x, int y, int w, int h, skin::Colour colour) {
  if (w <= 0 || h <= 0) return;
  FillBox(target, x, y, w, 1, colour);
  FillBox(target, x, y + h - 1, w, 1, colour);
  // The sides leave out the corner rows already drawn. For h 1 or 2 their height is -1 or 0, which
  // FillBox ignores. Each edge is clipped on its own, so a box partly off the target shows no
  // false edge at the border.
  FillBox(target, x, y + 1, 1, h - 2, colour);
  FillBox(target, x + w - 1, y + 1, 1, h - 2, colour);
}

namespace {

void DrawTextTimes(const image::Canvas& target, int x, int y, std::string_view text,
                   skin::Colour colour, int times) {
  if (text.empty()) return;
  const font::Font& font = state::UiFont();
  // Rasterised text costs a blend per covered pixel; most texts are drawn
  // over the same background every frame. The key is made in a buffer kept
  // from call to call, and the ink box is found the first time only.
  thread_local std::string key;
  key.assign(times == 1 ? "text " : "text twice ");
  AppendNumber(key, x);
  key += ',';
  AppendNumber(key, y);
  key += ' ';
  AppendNumber(key, static_cast<long long>(colour));
  key += ' ';
  key += text;
  DrawRememberedInBox(
      target,
      [&] {
        const font::TextBox ink = font::InkBox(font, text);
        return image::Rect{x + ink.x, y + ink.y, ink.w, ink.h};
      },
      key,
      [&] {
        for (int i = 0; i < times; ++i)
          font::RenderText(font, target, x, y, text, image::SurfacePixel(colour));
      });
}

}  // namespace

void DrawText(const image::Canvas& target, int x, int y, std::string_view text,
              skin::Colour colour) {
  DrawTextTimes(target, x, y, text, colour, 1);
}

void DrawTextTwice(const image::Canvas& target, int x, int y, std::string_view text,
                   skin::Colour colour) {
  DrawTextTimes(target, x, y, text, colour, 2);
}

// Gives the same rectangle DrawText hands to DrawRemembered, so a caller remembering a larger
// block can make room for its texts. Empty text gives an empty rectangle at 0, 0.
image::Rect TextInkBox(int x, int y, std::string_view text) {
  if (text.empty()) return {};
  const font::TextBox ink = font::InkBox(state::UiFont(), text);
  return {x + ink.x, y + ink.y, ink.w, ink.h};
}

// This is the measured width used for placing text; the ink can be wider or narrower, so use
// TextInkBox to learn which pixels are touched.
int TextWidth(std::string_view text) {
  return text.empty() ? 0 : font::MeasureText(state::UiFont(), text);
}

}  // namespace screens
