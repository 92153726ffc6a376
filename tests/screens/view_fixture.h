/*
 * Builds the stage for tests that draw one frame in memory and check single pixels. MakeImages
 * makes a skin of flat colours, SetUp puts the global application state, sample list and skin
 * colours into a known state, Frame records the pointer and draws into `surface`, and At reads a
 * pixel back. The scroll state is kept between Frame calls, so several calls in a row act out a
 * drag.
 */
#pragma once
// Skin images in plain, distinct colours, so a frame's pixels tell which
// image, piece or bar lies where.
#include <gtest/gtest.h>

#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "screens/sample_list.h"
#include "screens/views.h"
#include "skin/skin.h"
#include "skin/skin_images.h"
#include "state/app_state.h"

namespace viewtest {

// Red is the lowest byte: Rgb(10, 20, 30) is 10 + 5120 + 1966080 = 1971210. A surface may order
// its channels otherwise, so compare At() with Px(colour), not with the raw colour.
constexpr skin::Colour Rgb(int r, int g, int b) { return r + g * 256 + b * 65536; }
constexpr std::uint32_t Px(skin::Colour c) { return image::SurfacePixel(c); }

constexpr skin::Colour kTop = Rgb(10, 20, 30);
constexpr skin::Colour kBottom = Rgb(200, 200, 200);
constexpr skin::Colour kSelection = Rgb(40, 89, 138);
constexpr skin::Colour kMagenta = Rgb(255, 0, 255);
constexpr skin::Colour kThumb = Rgb(0, 0, 250);
constexpr skin::Colour kTrack = Rgb(0, 250, 0);
constexpr skin::Colour kWindowFill = Rgb(210, 220, 230);
constexpr skin::Colour kWindowBorder = Rgb(96, 96, 96);
constexpr skin::Colour kButtonFill = Rgb(105, 132, 165);
// BlendedBar spells out this level's opacity, so the two must change together.
constexpr int kLevel = 3;  // opacity 70
// The index goes into green, 50 per step, so i must stay at 5 or less; 6 would give 300 and carry
// into blue.
inline skin::Colour LitColour(int i) { return Rgb(250, 50 * i, 0); }
inline skin::Colour PlainColour(int i) { return Rgb(100, 50 * i, 0); }
inline skin::Colour CheatColour(int i) { return Rgb(20 * i, 100, 100); }

// A sheet of w x h whose cells of cw x ch get colours from `colour(col, row)`;
// each cell's top-left pixel is magenta so keying can be seen.
template <typename F>
image::DisplayImage Sheet(int w, int h, int cw, int ch, F colour) {
  auto px = std::make_shared<image::Pixels>();
  px->width = w, px->height = h;
  // Row by row, as pixels are only appended and the reader finds them by y * width + x.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px->data.push_back(x % cw == 0 && y % ch == 0 ? Px(kMagenta) : Px(colour(x / cw, y / ch)));
  return image::MakeDisplayImage(px);
}

inline skin::SkinImages MakeImages() {
  skin::SkinImages im;
  im.TopBackground = image::MakeFilledImage(256, 192, kTop);
  im.BottomBackground = image::MakeFilledImage(256, 192, kBottom);
  im.MenuIconSheet = Sheet(128, 192, 64, 64, [](int col, int row) {
    return col == 0 ? LitColour(row + 1) : PlainColour(row + 1);
  });
  // Entries count from 1, so slot 0 is left as it is.
  for (int i = 1; i <= 3; ++i) {
    im.MenuIconLit[i] = image::CutPiece(im.MenuIconSheet, {0, 64 * (i - 1), 64, 64});
    im.MenuIconPlain[i] = image::CutPiece(im.MenuIconSheet, {64, 64 * (i - 1), 64, 64});
    image::SetTransparentColour(im.MenuIconLit[i], kMagenta);
    image::SetTransparentColour(im.MenuIconPlain[i], kMagenta);
  }
  im.CheatIconSheet =
      Sheet(32, 48, 16, 16, [](int col, int row) { return CheatColour(row * 2 + col + 1); });
  // Two icons per row: icon 4 has i - 1 = 3, so it is cut at x 16, y 16, where the sheet holds
  // CheatColour(1 * 2 + 1 + 1).
  for (int i = 1; i <= 6; ++i) {
    im.CheatIcon[i] =
        image::CutPiece(im.CheatIconSheet, {16 * ((i - 1) % 2), 16 * ((i - 1) / 2), 16, 16});
    image::SetTransparentColour(im.CheatIcon[i], kMagenta);
  }
  // Cells 48 high on a strip of 64 leave row 1 only 16 pixels, which is the track piece.
  im.ScrollbarStrip = Sheet(8, 64, 8, 48, [](int, int row) { return row == 0 ? kThumb : kTrack; });
  im.ScrollThumb = image::CutPiece(im.ScrollbarStrip, {0, 0, 8, 48});
  im.ScrollTrack = image::CutPiece(im.ScrollbarStrip, {0, 48, 8, 16});
  image::SetTransparentColour(im.ScrollThumb, kMagenta);
  image::SetTransparentColour(im.ScrollTrack, kMagenta);
  im.SelectionBar40 = image::MakeFilledImage(256, 40, kSelection);
  im.SelectionBar16 = image::MakeFilledImage(256, 16, kSelection);
  im.SelectionBar14 = image::MakeFilledImage(179, 14, kSelection);
  return im;
}

// The bar over the plain bottom background, channel by channel.
inline std::uint32_t BlendedBar() {
  std::uint32_t out = 0;
  const std::uint32_t s = Px(kSelection), d = Px(kBottom);
  // The weights 70 and 186 add up to 256. The sum is capped at 255 so that it can't spill into the
  // next channel.
  for (int shift = 0; shift <= 16; shift += 8) {
    int v = screens::BlendTable((s >> shift) & 255, 70) +
            screens::BlendTable((d >> shift) & 255, 256 - 70);
    out |= static_cast<std::uint32_t>(std::min(v, 255)) << shift;
  }
  return out;
}

class ViewTest : public ::testing::Test {
 protected:
  // The skin and state outlive a test, so whatever a test changed there must be set again here.
  void SetUp() override {
    state::SetAppStateDefaults();
    screens::BuildSampleList();
    skin::Skin& s = skin::TheSkin();
    s.textStatus = Rgb(255, 255, 255);
    s.textList = Rgb(0, 0, 0);
    s.textWindow = Rgb(0, 0, 0);
    s.windowFill = kWindowFill;
    s.windowBorder = kWindowBorder;
    s.buttonFill = kButtonFill;
    s.selectionTransparency = kLevel;
  }

  // Draws one frame of `view` with the pointer at (px, py).
  void Frame(int view, int px, int py, bool pressed = false, int mode = 1) {
    input.px = px, input.py = py, input.primary = pressed, input.renderMode = mode;
    input.clock = "12:34:56";
    screens::DrawBuiltInFrame(ViewFrame(), view);
  }
  screens::ViewFrame ViewFrame() { return {surface.Canvas(), images, input, scroll}; }
  std::uint32_t At(int x, int y) const { return surface.At(x, y); }

  // GoogleTest makes a new fixture object for each test, so the scroll state and surface start
  // afresh.
  skin::SkinImages images = MakeImages();
  screens::FrameInput input;
  screens::ScrollState scroll;
  screens::PreviewSurface surface;
};

}  // namespace viewtest
