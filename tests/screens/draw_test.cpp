#include "screens/draw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "screens/preview_surface.h"
#include "screens/status_line.h"
#include "skin/skin.h"
#include "state/render_pause.h"

namespace {

using image::DisplayImage;
using image::SurfacePixel;

// Red is the low byte: Rgb(0x11, 0x22, 0x33) is 0x332211, the reverse of a surface pixel. Each
// argument must stay within 0 to 255 or it carries into the next channel.
constexpr skin::Colour Rgb(int r, int g, int b) { return r + g * 256 + b * 65536; }

// A canvas inside a larger buffer whose border of guard pixels must never be
// written.
struct GuardedCanvas {
  static constexpr int kGuard = 8;
  // The top byte is set, unlike in the fills and drawing colours used here, so a stray pixel of
  // theirs cannot pass for a guard.
  static constexpr std::uint32_t kGuardValue = 0xDEADBEEF;
  int w, h;
  std::vector<std::uint32_t> buffer;
  GuardedCanvas(int width, int height, std::uint32_t fill = 0)
      : w(width),
        h(height),
        buffer(static_cast<std::size_t>(width + 2 * kGuard) * (height + 2 * kGuard), kGuardValue) {
    // The buffer starts as all guards; only the inner w by h area is then overwritten.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Px(x, y) = fill;
  }
  // Takes coordinates from -kGuard up to w or h plus kGuard - 1, so it reaches the guards too.
  // With w = 16 a row is 32 words, and Px(0, 0) is word 8 * 32 + 8 = 264.
  std::uint32_t& Px(int x, int y) {
    return buffer[static_cast<std::size_t>(y + kGuard) * (w + 2 * kGuard) + x + kGuard];
  }
  // The row step is wider than the visible width, so code that steps by width draws in the wrong
  // place. The canvas points into buffer and is valid only while this object lives.
  image::Canvas Canvas() { return {&Px(0, 0), w, h, w + 2 * kGuard}; }
  bool GuardsIntact() {
    for (int y = -kGuard; y < h + kGuard; ++y)
      for (int x = -kGuard; x < w + kGuard; ++x)
        if ((x < 0 || y < 0 || x >= w || y >= h) && Px(x, y) != kGuardValue) return false;
    return true;
  }
};

// An image whose pixel (x, y) is (x, y, 7) so every pixel is distinct.
DisplayImage Gradient(int w, int h) {
  auto px = std::make_shared<image::Pixels>();
  px->width = w, px->height = h;
  // Row by row, x fastest, to match the pixel layout. The colours stay distinct only up to 256 by
  // 256, beyond which x or y would carry into the next channel.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px->data.push_back(SurfacePixel(Rgb(x, y, 7)));
  return image::MakeDisplayImage(px);
}

TEST(Colour, SurfacePixelSwapsRedAndBlue) {
  EXPECT_EQ(SurfacePixel(Rgb(0x11, 0x22, 0x33)), 0x112233u);
  EXPECT_EQ(image::ColourOfPixel(0x112233u), Rgb(0x11, 0x22, 0x33));
}

TEST(DrawImage, CopiesThePieceAndClipsAtEveryEdge) {
  const DisplayImage sheet = Gradient(20, 10);
  const DisplayImage piece = image::CutPiece(sheet, {4, 2, 6, 5});
  // For a 6 by 5 piece on a 16 by 12 canvas: two places wholly inside, one cut at the left and
  // top, one cut at the right, one wholly off the left, and one starting just past the bottom
  // right corner.
  struct Case {
    int x, y;
  } places[] = {{0, 0}, {3, 4}, {-3, -2}, {13, 7}, {-10, 0}, {16, 12}};
  for (const auto& at : places) {
    GuardedCanvas c(16, 12, 0x000001);
    screens::DrawImage(c.Canvas(), piece, at.x, at.y);
    EXPECT_TRUE(c.GuardsIntact()) << at.x << "," << at.y;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        // Maps back from canvas to piece, and then to the sheet by adding the cut's origin (4, 2).
        // Drawn at (-3, -2), canvas pixel (0, 0) must show piece pixel (3, 2), which is sheet
        // pixel (7, 4).
        int sx = x - at.x, sy = y - at.y;
        bool inside = sx >= 0 && sy >= 0 && sx < 6 && sy < 5;
        std::uint32_t want = inside ? SurfacePixel(Rgb(4 + sx, 2 + sy, 7)) : 0x000001u;
        ASSERT_EQ(c.Px(x, y), want)
            << "drawn at " << at.x << "," << at.y << " pixel " << x << "," << y;
      }
  }
}

TEST(DrawImage, PiecesAreCutAtTheSheetEdges) {
  const DisplayImage sheet = Gradient(64, 192);
  const DisplayImage lit = image::CutPiece(sheet, {0, 64, 64, 64});
  // Starts at x = 64, just past the last column of a 64 wide sheet, so nothing is left of it.
  const DisplayImage plain = image::CutPiece(sheet, {64, 64, 64, 64});
  // Overlaps the corner: 64 - 48 = 16 columns and 192 - 160 = 32 rows remain of the 32 by 64 asked
  // for.
  const DisplayImage partial = image::CutPiece(sheet, {48, 160, 32, 64});
  EXPECT_EQ(lit.Width(), 64);
  EXPECT_EQ(lit.Height(), 64);
  EXPECT_TRUE(plain.Empty());
  EXPECT_EQ(partial.Width(), 16);
  EXPECT_EQ(partial.Height(), 32);
  GuardedCanvas c(8, 8);
  screens::DrawImage(c.Canvas(), plain, 0, 0);  // an empty piece draws nothing
  EXPECT_EQ(c.Px(0, 0), 0u);
}

TEST(DrawImageKeyed, SkipsOnlyTheExactTransparentColour) {
  auto px = std::make_shared<image::Pixels>();
  px->width = 4, px->height = 1;
  // The third pixel is one step of red away from the key colour, so a tolerant comparison would
  // wrongly skip it.
  px->data = {0x000000, SurfacePixel(Rgb(255, 0, 255)), SurfacePixel(Rgb(254, 0, 255)), 0x123456};
  DisplayImage image = image::MakeDisplayImage(px);

  GuardedCanvas unset(4, 1, 0xAAAAAA);  // never set: black is skipped
  screens::DrawImageKeyed(unset.Canvas(), image, 0, 0);
  EXPECT_EQ(unset.Px(0, 0), 0xAAAAAAu);
  EXPECT_EQ(unset.Px(1, 0), 0xFF00FFu);

  // Setting a key replaces the default: black is now drawn and only the exact magenta is left out.
  image::SetTransparentColour(image, Rgb(255, 0, 255));
  GuardedCanvas keyed(4, 1, 0xAAAAAA);
  screens::DrawImageKeyed(keyed.Canvas(), image, 0, 0);
  EXPECT_EQ(keyed.Px(0, 0), 0x000000u);
  EXPECT_EQ(keyed.Px(1, 0), 0xAAAAAAu);
  EXPECT_EQ(keyed.Px(2, 0), 0xFE00FFu);
  EXPECT_EQ(keyed.Px(3, 0), 0x123456u);

  GuardedCanvas clipped(3, 3, 0xAAAAAA);
  // Shifted two to the left, so canvas column 0 shows the image's third pixel.
  screens::DrawImageKeyed(clipped.Canvas(), image, -2, 2);
  EXPECT_TRUE(clipped.GuardsIntact());
  EXPECT_EQ(clipped.Px(0, 2), 0xFE00FFu);
}

// One channel through the blend: src over dst at the given opacity.
int BlendOne(int src, int dst, int opacity) {
  auto px = std::make_shared<image::Pixels>();
  px->width = 1, px->height = 1;
  px->data = {static_cast<std::uint32_t>(src) << 8 | 1u};  // green = src, blue 1 keeps it non-black
  GuardedCanvas c(1, 1, static_cast<std::uint32_t>(dst) << 8);
  screens::DrawImageBlended(c.Canvas(), image::MakeDisplayImage(px), 0, 0, opacity);
  return static_cast<int>((c.Px(0, 0) >> 8) & 255u);
}

TEST(DrawImageBlended, FollowsTheTableRule) {
  // At opacity 255 the backdrop still counts with weight 1: 100 over 255 gives T[100][255] +
  // T[255][1] = 100 + 2 = 102. The last three rows take their result from BlendOne itself, so they
  // only require that opacities below 1 act as 1 and those above 255 as 255.
  struct Case {
    int src, dst, opacity, result;
  } cases[] = {
      {100, 255, 255, 102},  // not an exact alpha blend
      {255, 0, 255, 255},
      {255, 255, 128, 255},
      {255, 17, 255, 255},
      {0, 200, 255, 1},  // T[200][1] = 256*200/32640 = 1
      {100, 100, 0, BlendOne(100, 100, 1)},
      {100, 100, -7, BlendOne(100, 100, 1)},
      {100, 100, 300, BlendOne(100, 100, 255)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BlendOne(c.src, c.dst, c.opacity), c.result)
        << c.src << " over " << c.dst << " at " << c.opacity;
  // The table against its definition, at the corners and a middle entry.
  auto t = [](int v, int w) { return 256 * v / (65280 / (w + 1)); };
  // Both divisions truncate, the inner one first: t(100, 69) is 25600 / 932 = 27. t(255, 255) is
  // 256, so an entry does not always fit in a byte.
  for (int v : {0, 1, 100, 254, 255})
    for (int w : {0, 1, 69, 186, 255})
      EXPECT_EQ(screens::BlendTable(v, w), t(v, w)) << v << "," << w;
  // min(255, ...) caps the sum: opacity 128 of 255 over 255 is 255, not 256.
  EXPECT_EQ(BlendOne(255, 255, 128), 255);
}

TEST(DrawImageBlended, SkipsPureBlackAndClips) {
  auto px = std::make_shared<image::Pixels>();
  px->width = 2, px->height = 1;
  // Black is skipped even at full opacity, while the near-black neighbour must change the
  // backdrop.
  px->data = {0x000000, 0x010101};
  GuardedCanvas c(2, 1, 0x808080);
  screens::DrawImageBlended(c.Canvas(), image::MakeDisplayImage(px), 0, 0, 255);
  EXPECT_EQ(c.Px(0, 0), 0x808080u);
  EXPECT_NE(c.Px(1, 0), 0x808080u);

  GuardedCanvas big(10, 10, 0x808080);
  // Covers columns -100 to 155 and rows 5 to 44, so it overruns the left, right and bottom edges;
  // row 4 lies just above it and must keep its fill.
  screens::DrawImageBlended(big.Canvas(), image::MakeFilledImage(256, 40, Rgb(40, 89, 138)), -100,
                            5, 70);
  EXPECT_TRUE(big.GuardsIntact());
  EXPECT_NE(big.Px(0, 9), 0x808080u);
  EXPECT_EQ(big.Px(0, 4), 0x808080u);
}

TEST(Boxes, FillAndFrameWithClipping) {
  GuardedCanvas c(10, 8, 0);
  // Position, then size: columns 2 to 4 and rows 1 to 2, with the far edges exclusive.
  screens::FillBox(c.Canvas(), 2, 1, 3, 2, Rgb(1, 2, 3));
  EXPECT_EQ(c.Px(2, 1), 0x010203u);
  EXPECT_EQ(c.Px(4, 2), 0x010203u);
  EXPECT_EQ(c.Px(5, 2), 0u);
  EXPECT_EQ(c.Px(4, 3), 0u);

  GuardedCanvas f(10, 8, 0);
  // The outline is one pixel thick and lies within the given size: columns 1 to 5, rows 1 to 4.
  screens::FrameBox(f.Canvas(), 1, 1, 5, 4, Rgb(9, 9, 9));
  for (int x = 1; x <= 5; ++x) {
    EXPECT_EQ(f.Px(x, 1), 0x090909u);
    EXPECT_EQ(f.Px(x, 4), 0x090909u);
  }
  for (int y = 1; y <= 4; ++y) {
    EXPECT_EQ(f.Px(1, y), 0x090909u);
    EXPECT_EQ(f.Px(5, y), 0x090909u);
  }
  for (int y = 2; y <= 3; ++y)
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(f.Px(x, y), 0u) << x << "," << y;
  EXPECT_EQ(f.Px(6, 1), 0u);
  EXPECT_EQ(f.Px(1, 5), 0u);

  GuardedCanvas e(10, 8, 0);
  screens::FillBox(e.Canvas(), -5, -5, 30, 30, Rgb(1, 1, 1));
  // Only the top edge, row 6, falls on the canvas; the sides at columns -1 and 10 and the bottom
  // at row 10 must be clipped, not moved inwards.
  screens::FrameBox(e.Canvas(), -1, 6, 12, 5, Rgb(2, 2, 2));
  EXPECT_TRUE(e.GuardsIntact());
  EXPECT_EQ(e.Px(0, 0), 0x010101u);
  EXPECT_EQ(e.Px(5, 6), 0x020202u);
}

// The fill writes eight pixels a store and the rest one by one: every
// width and start around those sizes fills exactly its box.
TEST(Boxes, FillsEveryWidthAndStartExactly) {
  for (int x = 0; x < 9; ++x)
    for (int w = 0; w <= 19; ++w) {
      GuardedCanvas c(32, 3, 0);
      screens::FillBox(c.Canvas(), x, 1, w, 1, Rgb(4, 5, 6));
      for (int col = 0; col < 32; ++col)
        ASSERT_EQ(c.Px(col, 1), col >= x && col < x + w ? 0x040506u : 0u) << x << " " << w;
      ASSERT_EQ(c.Px(x, 0), 0u);
      ASSERT_EQ(c.Px(x, 2), 0u);
    }
  GuardedCanvas whole(13, 5, 0);
  screens::ClearSurface(whole.Canvas(), Rgb(7, 8, 9));  // rows apart: row by row
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(whole.Px(x, y), 0x070809u);
  EXPECT_TRUE(whole.GuardsIntact());
}

// A text drawn again is copied from memory from its second drawing on; the
// pixels are those of a fresh drawing, whatever background it lands on.
TEST(Text, RememberedDrawingsEqualFreshOnes) {
  const std::uint32_t backgrounds[] = {0xFFFFFF, 0x204080, 0xFFFFFF, 0x204080,
                                       0x102030, 0xFFFFFF, 0xFFFFFF};
  std::vector<std::uint32_t> fresh[std::size(backgrounds)];
  for (std::size_t i = 0; i < std::size(backgrounds); ++i) {
    state::MarkSkinChanged();  // nothing remembered: drawn afresh
    GuardedCanvas c(80, 16, backgrounds[i]);
    screens::DrawText(c.Canvas(), 3, 1, "Memo 12:34", Rgb(10, 20, 250));
    fresh[i] = c.buffer;
  }
  state::MarkSkinChanged();
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < std::size(backgrounds); ++i) {
      GuardedCanvas c(80, 16, backgrounds[i]);
      screens::DrawText(c.Canvas(), 3, 1, "Memo 12:34", Rgb(10, 20, 250));
      ASSERT_EQ(c.buffer, fresh[i]) << "round " << round << ", background " << i;
    }
}

TEST(Text, DrawsInTheColourAndMeasures) {
  EXPECT_EQ(screens::TextWidth(""), 0);
  EXPECT_GT(screens::TextWidth("Media"), 20);
  GuardedCanvas c(256, 20, 0xFFFFFF);
  screens::DrawText(c.Canvas(), 10, 2, "", Rgb(0, 0, 0));
  for (int x = 0; x < 256; ++x) ASSERT_EQ(c.Px(x, 8), 0xFFFFFFu);
  screens::DrawText(c.Canvas(), 10, 2, "IIII", Rgb(200, 0, 0));
  bool strong = false;  // some pixel mostly covered, in the text's hue
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 256; ++x) {
      std::uint32_t p = c.Px(x, y);
      const unsigned r = p >> 16, g = (p >> 8) & 255u, b = p & 255u;
      // Blending (200, 0, 0) over white lowers green and blue together from 255 and red no further
      // than 200, so green below 100 means over 60% coverage.
      if (g < 100 && g == b && r >= 200) strong = true;
      if (p != 0xFFFFFFu) {
        EXPECT_GE(x, 10);
        EXPECT_LT(x, 10 + screens::TextWidth("IIII") + 2);
        EXPECT_GE(y, 2);
      }
    }
  EXPECT_TRUE(strong);
  // Text wider than the canvas is cut at its edge.
  GuardedCanvas narrow(30, 20, 0);
  // Starts above the canvas as well, so the glyphs are clipped at the top and the right.
  screens::DrawText(narrow.Canvas(), 20, -4, "Games / Homebrew", Rgb(255, 255, 255));
  EXPECT_TRUE(narrow.GuardsIntact());
}

TEST(StatusLine, VersionAtTheLeftAndRightTextEndingAt250) {
  // The text colour comes from the shared skin, so it has to be set before the line is drawn.
  skin::TheSkin().textStatus = Rgb(255, 255, 0);
  screens::PreviewSurface s;
  screens::DrawStatusLine(s.Canvas(), "12:34:56");
  // Inverted bounds, so the first lit pixel sets all four. If nothing is drawn, left stays 256 and
  // the checks below fail.
  int left = 256, right = -1, top = 392, bottom = -1;
  for (int y = 0; y < screens::kSurfaceHeight; ++y)
    for (int x = 0; x < screens::kSurfaceWidth; ++x)
      if (s.At(x, y) != 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        // Coverage over black in yellow: red equals green, no blue.
        EXPECT_EQ((s.At(x, y) >> 16) & 255u, (s.At(x, y) >> 8) & 255u);
        EXPECT_EQ(s.At(x, y) & 255u, 0u);
      }
  EXPECT_GE(left, 5);
  EXPECT_LE(left, 7);
  EXPECT_LE(right, 250);
  EXPECT_GE(right, 245);
  EXPECT_GE(top, 377);
  EXPECT_LE(bottom, 391);
}

TEST(StatusLine, ClockIsTwoDigitsEach) {
  // The expected texts are UTC times, so the zone is fixed whatever the machine uses; tzset makes
  // the C library take up the new value.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(screens::FormatClock(0), "00:00:00");
  EXPECT_EQ(screens::FormatClock(9 * 3600 + 5 * 60 + 7), "09:05:07");
  EXPECT_EQ(screens::FormatClock(86399), "23:59:59");
}

}  // namespace
