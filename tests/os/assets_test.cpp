// The pictures compiled into the program: their format, and the few pixels
// other code relies on (status-band colours, the key colour, the guide's
// lines and the colour field's formula).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "image/image.h"
#include "os/embedded_assets.h"

namespace os {
namespace {

constexpr std::uint32_t kMagenta = 0xFF00FF;

// These are EXPECTs because gtest's ASSERT macros cannot be used in a function that returns a
// value. After a failed decode the caller still gets an image back, so tests such as the band and
// gradient ones assert its size before reading pixels.
image::Image Load(std::string_view name) {
  image::Image image;
  std::string error;
  std::span<const std::uint8_t> bytes = EmbeddedAsset(name);
  EXPECT_FALSE(bytes.empty()) << name << " is not embedded";
  EXPECT_TRUE(image::DecodePng(bytes, image, &error)) << name << ": " << error;
  return image;
}

// At() packs a pixel as 0xAARRGGBB; the mask drops alpha so that the same colour constants fit
// pictures with and without an alpha channel.
std::uint32_t Rgb(const image::Image& image, int x, int y) { return image.At(x, y) & 0xFFFFFF; }
int Alpha(const image::Image& image, int x, int y) {
  return static_cast<int>(image.At(x, y) >> 24);
}

// Magenta pixels inside a rectangle.
int CountKey(const image::Image& image, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += Rgb(image, x, y) == kMagenta;
  return n;
}

TEST(EmbeddedAssets, EveryPictureHasItsSizeAndPixelFormat) {
  struct Case {
    std::string name;
    int width, height;
    bool alpha;
  };
  std::vector<Case> cases = {
      {"default/top_bg.png", 256, 192, false},     {"default/bottom_bg.png", 256, 192, false},
      {"default/icons_menu.png", 128, 192, false}, {"default/scrollbar.png", 8, 64, false},
      {"default/icons_cheat.png", 32, 48, false},  {"template/bg_top.png", 256, 192, false},
      {"template/bg_bottom.png", 256, 192, false}, {"template/icons_menu.png", 128, 192, false},
      {"template/scrollbar.png", 8, 64, false},    {"template/icons_cheat.png", 32, 48, false},
      {"helper_graphic.png", 256, 192, true},      {"gradient_field.png", 142, 152, false},
  };
  for (int i = 0; i < 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "sample_icons/icon%02d.png", i);
    cases.push_back({name, 32, 32, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::span<const std::uint8_t> bytes = EmbeddedAsset(c.name);
    // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together. The fatal
    // check keeps the raw reads at offsets 24, 25 and 28 below inside the data.
    ASSERT_GT(bytes.size(), 33u);
    // IHDR: 8-bit, RGB (2) or RGBA (6), not interlaced.
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], c.alpha ? 6 : 2);
    EXPECT_EQ(bytes[28], 0);
    image::Image image = Load(c.name);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.hasAlpha, c.alpha);
  }
}

TEST(EmbeddedAssets, BottomBandsShadeFromDarkEdgesToLightInside) {
  image::Image image = Load("default/bottom_bg.png");
  ASSERT_EQ(image.height, 192);
  for (int x : {0, 100, 255}) {
    EXPECT_EQ(Rgb(image, x, 0), 0x445878u) << x;  // (68, 88, 120)
    EXPECT_EQ(Rgb(image, x, 191), 0x445878u) << x;
    EXPECT_EQ(Rgb(image, x, 15), 0xB6CFEBu) << x;  // (182, 207, 235)
    EXPECT_EQ(Rgb(image, x, 176), 0xB6CFEBu) << x;
  }
  // Each band brightens steadily inwards, the two mirror each other, and the
  // page between them is white.
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(Rgb(image, 40, r), Rgb(image, 40, 191 - r)) << r;
    if (r == 0) continue;
    // Each colour channel must rise on its own; comparing whole RGB values would let a brighter
    // red hide a darker blue.
    for (int shift : {0, 8, 16})
      EXPECT_GT((Rgb(image, 40, r) >> shift) & 0xFF, (Rgb(image, 40, r - 1) >> shift) & 0xFF) << r;
  }
  EXPECT_EQ(Rgb(image, 128, 96), 0xFFFFFFu);
}

TEST(EmbeddedAssets, HelperGraphicMarksTheBandsAndIconPlaces) {
  image::Image image = Load("helper_graphic.png");
  ASSERT_EQ(image.width, 256);
  for (int x = 0; x < 256; ++x) {
    // Rows 16 and 175 are the first ones inside the two 16-row bands, so the lines touch the bands
    // without covering them. The full value is compared, which also requires the lines to be
    // opaque.
    EXPECT_EQ(image.At(x, 16), 0xFF000000u) << x;
    EXPECT_EQ(image.At(x, 175), 0xFF000000u) << x;
  }
  // The outlines are 66 pixels square and 80 apart. For left = 15 the corners are at x 15 and 80,
  // y 63 and 128, which leaves 64 by 64 pixels inside, from (16, 64) to (79, 127).
  for (int left : {15, 95, 175}) {
    SCOPED_TRACE(left);
    for (auto [x, y] : {std::pair{left, 63}, {left + 65, 63}, {left, 128}, {left + 65, 128}})
      EXPECT_EQ(image.At(x, y), 0xFF000000u) << x << "," << y;
    // Inside the outline and just outside it is see-through.
    EXPECT_EQ(Alpha(image, left + 1, 64), 0);
    EXPECT_EQ(Alpha(image, left + 64, 127), 0);
    EXPECT_EQ(Alpha(image, left + 32, 96), 0);
    EXPECT_EQ(Alpha(image, left - 1, 62), 0);
  }
  // The captions are there, anti-aliased through alpha.
  bool faint = false, strong = false;
  // Looks below the first outline only. Alpha from 1 to 127 shows softened glyph edges, 192 and
  // more the strokes themselves.
  for (int y = 131; y < 145; ++y)
    for (int x = 15; x < 80; ++x) {
      int a = Alpha(image, x, y);
      faint |= a > 0 && a < 128;
      strong |= a >= 192;
    }
  EXPECT_TRUE(faint);
  EXPECT_TRUE(strong);
}

TEST(EmbeddedAssets, KeyedSheetsShowTheScreenThroughMagenta) {
  // Every icon cell has key-coloured background and a drawn picture.
  struct Sheet {
    std::string name;
    int cell;
  };
  for (const Sheet& s :
       {Sheet{"default/icons_menu.png", 64}, Sheet{"template/icons_menu.png", 64},
        Sheet{"default/icons_cheat.png", 16}, Sheet{"template/icons_cheat.png", 16}}) {
    image::Image image = Load(s.name);
    // Steps over whole cells: 128 by 192 with cell 64 and 32 by 48 with cell 16 both give two
    // columns and three rows.
    for (int y = 0; y + s.cell <= image.height; y += s.cell)
      for (int x = 0; x + s.cell <= image.width; x += s.cell) {
        SCOPED_TRACE(s.name + " cell " + std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(Rgb(image, x, y), kMagenta);
        int key = CountKey(image, x, y, s.cell, s.cell);
        EXPECT_GT(key, 0);
        // More than a quarter of the cell must be drawn: over 1024 of 4096 pixels for cell 64,
        // over 64 of 256 for cell 16.
        EXPECT_GT(s.cell * s.cell - key, s.cell * s.cell / 4);
      }
  }

  image::Image bar = Load("default/scrollbar.png");
  EXPECT_EQ(Rgb(bar, 0, 0), kMagenta);   // rounded thumb end
  EXPECT_NE(Rgb(bar, 4, 24), kMagenta);  // thumb body
  EXPECT_EQ(Rgb(bar, 0, 56), kMagenta);  // beside the groove
  EXPECT_LT(CountKey(bar, 0, 56, 8, 1), 8);
  // The track tile repeats, so all its rows are the same.
  for (int y = 49; y < 64; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Rgb(bar, x, y), Rgb(bar, x, 48)) << x << "," << y;
}

TEST(EmbeddedAssets, SampleIconsKeyOnlyTheParentFolder) {
  image::Image parent = Load("sample_icons/icon00.png");
  EXPECT_EQ(Rgb(parent, 0, 31), kMagenta);
  EXPECT_NE(Rgb(parent, 16, 18), kMagenta);
  EXPECT_GT(CountKey(parent, 0, 0, 32, 32), 0);

  std::vector<std::vector<std::uint32_t>> seen;
  for (int i = 1; i < 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "sample_icons/icon%02d.png", i);
    SCOPED_TRACE(name);
    image::Image icon = Load(name);
    ASSERT_EQ(icon.width * icon.height, 32 * 32);
    EXPECT_EQ(CountKey(icon, 0, 0, 32, 32), 0);
    for (std::uint32_t p : icon.pixels) ASSERT_EQ(p >> 24, 0xFFu);
    // Compares with each earlier icon, so two equal pictures among icon01 to icon11 are found
    // whichever they are.
    for (const auto& other : seen) EXPECT_NE(icon.pixels, other);
    seen.push_back(icon.pixels);
  }
}

// HSL with lightness 1/2 worked the textbook way (hue to RGB through
// p and q), channels rounded to nearest.
std::uint32_t Hsl(double hueDegrees, double s) {
  // With lightness 1/2 the general p = 2l - q becomes 1 - q. Saturation 0 makes p = q = 0.5, and
  // 127.5 rounds up to 128.
  const double q = 0.5 * (1 + s), p = 1 - q;
  auto channel = [&](double t) {
    // Wraps the hue into 0 to 1: for hue 0 the blue channel asks for -1/3, which becomes 2/3.
    t -= std::floor(t);
    double v = t < 1.0 / 6   ? p + (q - p) * 6 * t
               : t < 0.5     ? q
               : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6
                             : p;
    return static_cast<std::uint32_t>(std::lround(v * 255));
  };
  double h = hueDegrees / 360;
  return channel(h + 1.0 / 3) << 16 | channel(h) << 8 | channel(h - 1.0 / 3);
}

TEST(EmbeddedAssets, GradientFieldFollowsHsl) {
  image::Image image = Load("gradient_field.png");
  ASSERT_EQ(image.width, 142);
  ASSERT_EQ(image.height, 152);
  for (int y : {0, 75, 151})
    for (int x : {0, 47, 141}) {
      // Hue is taken at the pixel's centre on a circle of 144 steps although the picture has 142
      // columns, so it runs from 1.25 to 353.75 degrees. Saturation falls from 1 in row 0 to 0 in
      // row 151.
      std::uint32_t want = Hsl(360.0 * (x + 0.5) / 144, 1 - y / 151.0), got = Rgb(image, x, y);
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF),
                    static_cast<int>((want >> shift) & 0xFF), 1)
            << x << "," << y;
    }
  // Green is 6 * 1.25 / 360 * 255 = 5.3, rounded to 5; red is at its full 255 and blue at 0.
  EXPECT_EQ(Rgb(image, 0, 0), 0xFF0500u);  // hue 1.25 degrees
  EXPECT_EQ(Rgb(image, 70, 151), 0x808080u);
}

}  // namespace
}  // namespace os
