#include "font/font.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace font {
namespace {

constexpr std::uint32_t kBackground = 0x102040;
constexpr std::uint32_t kInk = 0xF0E0D0;

std::shared_ptr<const Font> Open(int pointSize, bool bold) {
  FontRequest request;
  request.pointSize = pointSize;
  request.bold = bold;
  std::string error;
  auto font = OpenFont(request, &error);
  EXPECT_TRUE(font) << error;
  return font;
}

// Pixels owned by the test; Inner() views a window of them with a stride
// wider than the view, so whatever lies around it acts as a guard band.
struct Surface {
  Surface(int w, int h, std::uint32_t fill = kBackground)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  image::Canvas Whole() { return {pixels.data(), width, height, width}; }
  image::Canvas Inner(int margin) {
    return {pixels.data() + margin * width + margin, width - 2 * margin, height - 2 * margin,
            width};
  }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  int width;
  int height;
  std::vector<std::uint32_t> pixels;
};

// The bounding box of the pixels that differ from the background.
struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool Empty() const { return left > right; }
};

Box Changed(const Surface& surface, std::uint32_t background = kBackground) {
  Box box;
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      if (surface.At(x, y) == background) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// ---- Reading the win metrics straight from the font file ---------------------

struct WinMetrics {
  int unitsPerEm = 0;
  int winAscent = 0;
  int winDescent = 0;
};

std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | bytes.at(at + i);
  return value;
}

// The first face of a TrueType/OpenType file or collection: unitsPerEm from
// 'head', usWinAscent/usWinDescent from 'OS/2'.
WinMetrics ReadWinMetrics(const std::string& path) {
  std::vector<std::uint8_t> bytes = test::ReadBytes(path);
  std::size_t directory = 0;
  if (BigEndian(bytes, 0, 4) == 0x74746366) directory = BigEndian(bytes, 12, 4);  // 'ttcf'
  WinMetrics metrics;
  int tables = static_cast<int>(BigEndian(bytes, directory + 4, 2));
  for (int i = 0; i < tables; ++i) {
    std::size_t record = directory + 12 + 16 * static_cast<std::size_t>(i);
    std::uint32_t tag = BigEndian(bytes, record, 4);
    std::size_t offset = BigEndian(bytes, record + 8, 4);
    if (tag == 0x68656164) metrics.unitsPerEm = static_cast<int>(BigEndian(bytes, offset + 18, 2));
    if (tag == 0x4F532F32) {
      metrics.winAscent = static_cast<int>(BigEndian(bytes, offset + 74, 2));
      metrics.winDescent = static_cast<int>(BigEndian(bytes, offset + 76, 2));
    }
  }
  return metrics;
}

// ---- Opening and metrics ---------------------------------------------------------

TEST(FontTest, FindsARealFaceFileForArialInBothWeights) {
  auto regular = Open(9, false);
  auto bold = Open(9, true);
  ASSERT_TRUE(regular && bold);
  for (const auto& font : {regular, bold}) {
    std::string path = FontFilePath(*font);
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
  }
  // The weight reaches the match: bold strokes are wider.
  EXPECT_GT(MeasureText(*bold, "Vantiro - v1.13"), MeasureText(*regular, "Vantiro - v1.13"));
}

TEST(FontTest, CellIsTheWinAscentAndDescentScaledToTheWholePixelEm) {
  struct Case {
    int pointSize;
    bool bold;
  };
  for (Case c : {Case{9, false}, Case{9, true}, Case{11, true}, Case{8, false}, Case{14, false}}) {
    SCOPED_TRACE(std::to_string(c.pointSize) + (c.bold ? " pt bold" : " pt regular"));
    auto font = Open(c.pointSize, c.bold);
    ASSERT_TRUE(font);
    WinMetrics win = ReadWinMetrics(FontFilePath(*font));
    ASSERT_GT(win.unitsPerEm, 0);
    ASSERT_GT(win.winAscent, 0);
    double em = std::round(c.pointSize * 96 / 72.0);
    long ascent = std::lround(win.winAscent * em / win.unitsPerEm);
    long descent = std::lround(win.winDescent * em / win.unitsPerEm);
    EXPECT_EQ(FontAscent(*font), ascent);
    EXPECT_EQ(FontCellHeight(*font), ascent + descent);
  }
  auto font = Open(9, false);
  ASSERT_TRUE(font);
  EXPECT_GE(FontCellHeight(*font), 12);  // at least the 12 px em, well under two
  EXPECT_LE(FontCellHeight(*font), 18);
}

TEST(FontTest, RefusesSizesItCannotOpen) {
  struct Case {
    int pointSize;
    int dpi;
  };
  for (Case c : {Case{0, 96}, Case{-9, 96}, Case{9, 0}, Case{9, -96}, Case{100000, 96},
                 Case{9, INT_MAX}, Case{INT_MAX, 96}}) {
    SCOPED_TRACE(std::to_string(c.pointSize) + " pt at " + std::to_string(c.dpi) + " dpi");
    FontRequest request;
    request.pointSize = c.pointSize;
    request.dpi = c.dpi;
    std::string error;
    EXPECT_EQ(OpenFont(request, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

// ---- Measuring ---------------------------------------------------------------------

TEST(FontTest, WidthIsTheSumOfAdvancesWithoutKerning) {
  auto font = Open(9, false);
  ASSERT_TRUE(font);
  EXPECT_EQ(MeasureText(*font, ""), 0);
  EXPECT_GT(MeasureText(*font, "a"), 0);
  EXPECT_EQ(MeasureText(*font, "   "), 3 * MeasureText(*font, " "));
  // "AV", "To" and "Te" are kerned pairs in the face; the width must not be.
  struct Pair {
    const char* first;
    const char* second;
  };
  for (Pair p : {Pair{"a", "b"}, Pair{"A", "V"}, Pair{"T", "o"}, Pair{"T", "e"},
                 Pair{"Vantiro - v1.13", "12:34:56"}, Pair{"\u00C9t\u00E9", "\u20AC\u2122"}}) {
    std::string joined = std::string(p.first) + p.second;
    EXPECT_EQ(MeasureText(*font, joined),
              MeasureText(*font, p.first) + MeasureText(*font, p.second))
        << joined;
  }
}

TEST(FontTest, InvalidUtf8ReadsAsWindows1252) {
  auto font = Open(9, false);
  ASSERT_TRUE(font);
  struct Case {
    std::string bytes;
    std::string meaning;  // the same text in well-formed UTF-8
  };
  const Case cases[] = {
      {"\xE9", "\u00E9"},
      {"caf\xE9!", "caf\u00E9!"},
      {"\x80", "\u20AC"},                                // code page extra
      {"\x93quote\x94", "\u201Cquote\u201D"},            // curly quotes
      {"\x81", "\u0081"},                                // undefined in the code page
      {"\xC3", "\u00C3"},                                // cut short at the end
      {"\xC3(", "\u00C3("},                              // bad continuation
      {"\xC0\xAF", "\u00C0\u00AF"},                      // overlong
      {"\xED\xA0\x80", "\u00ED\u00A0\u20AC"},            // surrogate
      {"\xF4\x90\x80\x80", "\u00F4\u0090\u20AC\u20AC"},  // past U+10FFFF
      {"\xF0\x9F\x98", "\u00F0\u0178\u02DC"},            // four-byte form cut short
      {"ok \xC3\xA9 \xE9", "ok \u00E9 \u00E9"},          // valid and invalid mixed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    EXPECT_EQ(MeasureText(*font, c.bytes), MeasureText(*font, c.meaning));
    Surface got(160, 20), want(160, 20);
    RenderText(*font, got.Whole(), 2, 2, c.bytes, kInk);
    RenderText(*font, want.Whole(), 2, 2, c.meaning, kInk);
    EXPECT_EQ(got.pixels, want.pixels);
  }
  // "é" is not the .notdef box: the fallback really finds the character.
  EXPECT_NE(MeasureText(*font, "\xE9\xE9\xE9"), MeasureText(*font, "\u4E2D\u4E2D\u4E2D"));
}

TEST(FontTest, MissingCharactersDrawTheNotdefGlyph) {
  auto font = Open(9, false);
  ASSERT_TRUE(font);
  // Neither a CJK ideograph nor an emoji is in the face.
  Surface ideograph(40, 20), emoji(40, 20);
  RenderText(*font, ideograph.Whole(), 2, 2, "\u4E2D", kInk);
  RenderText(*font, emoji.Whole(), 2, 2, "\U0001F600", kInk);
  EXPECT_FALSE(Changed(ideograph).Empty());
  EXPECT_EQ(ideograph.pixels, emoji.pixels);
  EXPECT_GT(MeasureText(*font, "\u4E2D"), 0);
  EXPECT_EQ(MeasureText(*font, "\u4E2D"), MeasureText(*font, "\U0001F600"));
}

// ---- Drawing -------------------------------------------------------------------------

TEST(FontTest, TextDrawsOnlyInsideItsCellAndWidth) {
  struct Case {
    int pointSize;
    bool bold;
  };
  // Accented capitals are left out: in this face at 12 px their marks rise a
  // pixel above the win ascent, and text is not clipped to its cell.
  const char* texts[] = {"Vantiro - v1.13", "12:34:56", "gjpqy_|\u00C7[]()@$",
                         "\u00BF\u00E7\u00FF\u00E9\u00E5 W\u2014\u2026\u2122"};
  for (Case c : {Case{9, false}, Case{9, true}, Case{11, true}}) {
    auto font = Open(c.pointSize, c.bold);
    ASSERT_TRUE(font);
    for (const char* text : texts) {
      SCOPED_TRACE(std::to_string(c.pointSize) + (c.bold ? " pt bold: " : " pt: ") + text);
      Surface surface(256, 64);
      const int x = 20, y = 16;
      RenderText(*font, surface.Whole(), x, y, text, kInk);
      Box box = Changed(surface);
      ASSERT_FALSE(box.Empty());
      EXPECT_GE(box.top, y);
      EXPECT_LE(box.bottom, y + FontCellHeight(*font) - 1);
      EXPECT_GE(box.left, x - 1);
      // The ink ends where the advances say, give or take a side bearing.
      EXPECT_LE(box.right, x + MeasureText(*font, text) + 1);
      EXPECT_GE(box.right, x + MeasureText(*font, text) - 2);
    }
  }
}

TEST(FontTest, FullCoverageGivesExactlyTheColourAndPartialLiesBetween) {
  auto font = Open(11, true);
  ASSERT_TRUE(font);
  Surface surface(40, 30);
  RenderText(*font, surface.Whole(), 10, 5, "Il", kInk);
  int exact = 0;
  for (std::uint32_t pixel : surface.pixels) {
    if (pixel == kInk) ++exact;
    for (int shift : {0, 8, 16}) {
      int value = (pixel >> shift) & 0xFF;
      int low = std::min((kBackground >> shift) & 0xFF, (kInk >> shift) & 0xFF);
      int high = std::max((kBackground >> shift) & 0xFF, (kInk >> shift) & 0xFF);
      EXPECT_GE(value, low);
      EXPECT_LE(value, high);
    }
    EXPECT_EQ(pixel >> 24, 0u);
  }
  // Two stems, each at least a pixel wide and most of the 11 px cap height tall.
  EXPECT_GE(exact, 2 * 8);
}

TEST(FontTest, CoverageBlendsEachChannelTowardsTheColourWithRounding) {
  auto font = Open(9, false);
  ASSERT_TRUE(font);
  const char* text = "Wag@%&";
  // White on black shows the coverage itself.
  Surface coverage(80, 20, 0x000000);
  RenderText(*font, coverage.Whole(), 2, 2, text, 0xFFFFFF);
  // Red rises, green and blue fall: both directions of rounding are used.
  const std::uint32_t background = 0x4080C0, colour = 0xFF2000;
  Surface blended(80, 20, background);
  RenderText(*font, blended.Whole(), 2, 2, text, colour);
  int partial = 0;
  for (std::size_t i = 0; i < coverage.pixels.size(); ++i) {
    std::uint32_t grey = coverage.pixels[i];
    int alpha = grey & 0xFF;
    ASSERT_EQ(grey, static_cast<std::uint32_t>(alpha * 0x010101)) << "coverage is grey";
    if (alpha != 0 && alpha != 255) ++partial;
    std::uint32_t expected = 0;
    for (int shift : {0, 8, 16}) {
      double d = (background >> shift) & 0xFF, c = (colour >> shift) & 0xFF;
      expected |= static_cast<std::uint32_t>(std::lround(d + (c - d) * alpha / 255.0)) << shift;
    }
    ASSERT_EQ(blended.pixels[i], expected) << "pixel " << i << " coverage " << alpha;
  }
  EXPECT_GT(partial, 20);  // anti-aliased, so the rounding was exercised
}

TEST(FontTest, ClipsAtEveryEdgeOfACanvasInsideALargerBuffer) {
  auto font = Open(11, true);
  ASSERT_TRUE(font);
  constexpr int kGuard = 24;
  const std::string text = "Vantiro - v1.13 gjpq";
  struct Place {
    int x, y;
  };
  // Each place leaves part of the text visible; the drawing on the 256 x 192
  // view must match the same text drawn on the whole buffer, cropped.
  for (Place p : {Place{-5, 50}, Place{250, 50}, Place{100, -3}, Place{100, 192 - 5}, Place{-5, -3},
                  Place{100, -8}, Place{250, 192 - 6}, Place{-60, 185}}) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    Surface reference(256 + 2 * kGuard, 192 + 2 * kGuard);
    RenderText(*font, reference.Whole(), p.x + kGuard, p.y + kGuard, text, kInk);
    Surface clipped(256 + 2 * kGuard, 192 + 2 * kGuard);
    image::Canvas view = clipped.Inner(kGuard);
    RenderText(*font, view, p.x, p.y, text, kInk);
    bool visible = false;
    for (int y = 0; y < clipped.height; ++y) {
      for (int x = 0; x < clipped.width; ++x) {
        bool inside = x >= kGuard && x < kGuard + 256 && y >= kGuard && y < kGuard + 192;
        if (!inside) {
          ASSERT_EQ(clipped.At(x, y), kBackground) << "guard pixel " << x << ", " << y;
        } else {
          ASSERT_EQ(clipped.At(x, y), reference.At(x, y)) << "pixel " << x << ", " << y;
          visible |= clipped.At(x, y) != kBackground;
        }
      }
    }
    EXPECT_TRUE(visible);
  }
  // Far outside, or at the ends of the int range: nothing is drawn at all.
  for (Place p : {Place{-10000, 50}, Place{256, 50}, Place{100, 192}, Place{100, -40},
                  Place{INT_MAX, 50}, Place{INT_MIN, 50}, Place{100, INT_MAX}, Place{100, INT_MIN},
                  Place{INT_MAX - 1, INT_MAX - 1}}) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    Surface surface(256 + 2 * kGuard, 192 + 2 * kGuard);
    RenderText(*font, surface.Inner(kGuard), p.x, p.y, text, kInk);
    EXPECT_TRUE(Changed(surface).Empty());
  }
}

TEST(FontTest, ConcurrentRenderingOfUncachedCharactersMatchesOneThread) {
  // None of these are in the glyphs made when the font opens, so both
  // threads rasterise and cache them while the other is drawing.
  const std::vector<std::string> texts = {
      "\u03A9\u03BC\u03AD\u03B3\u03B1 \u03A8\u03C5\u03C7\u03AE",
      "\u0416\u0451\u043B\u0442\u044B\u0439 \u0449\u0438\u0442",
      "\u0100\u0115\u012A\u014F\u016A \u0141\u0143\u015A\u0179",
      "\u03A3\u03A6 \u0218\u021A \u0416\u03A9 \u2190\u2192\u221E",
  };
  auto draw = [&](const Font& font, const std::string& text) {
    Surface surface(200, 24);
    RenderText(font, surface.Whole(), 3, 4, text, kInk);
    return surface.pixels;
  };
  auto single = Open(9, false);
  ASSERT_TRUE(single);
  std::vector<std::vector<std::uint32_t>> expected;
  for (const std::string& text : texts) expected.push_back(draw(*single, text));

  for (int round = 0; round < 4; ++round) {
    auto shared = Open(9, false);  // a fresh, empty cache each round
    ASSERT_TRUE(shared);
    std::vector<std::vector<std::uint32_t>> results[2];
    // Both threads start drawing together. A mutex and a condition variable
    // rather than std::latch: MinGW's libstdc++ 12 implements atomic waits
    // without a futex and loses a wake-up now and then (a hang under Wine).
    std::mutex gate;
    std::condition_variable opened;
    int arrived = 0;
    auto work = [&](int thread) {
      {
        std::unique_lock lock(gate);
        if (++arrived == 2) opened.notify_all();
        opened.wait(lock, [&] { return arrived == 2; });
      }
      for (std::size_t i = 0; i < texts.size(); ++i) {
        std::size_t which = thread == 0 ? i : texts.size() - 1 - i;
        results[thread].push_back(draw(*shared, texts[which]));
        EXPECT_EQ(MeasureText(*shared, texts[which]), MeasureText(*single, texts[which]));
      }
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(results[0][i], expected[i]) << "thread 0, " << texts[i];
      EXPECT_EQ(results[1][texts.size() - 1 - i], expected[i]) << "thread 1, " << texts[i];
    }
  }
}

}  // namespace
}  // namespace font
