// The picker's fixed colours and images.
#include <cmath>

#include "os/embedded_assets.h"
#include "tools/colour_picker.h"

namespace tools {

// The position in this table is the tile's index, used both for painting and for clicks, so
// reordering moves the tiles. A missing entry would compile and leave black at the end.
const std::array<skin::Colour, 48> BasicColours = {
    Compose(255, 128, 128), Compose(255, 255, 128), Compose(128, 255, 128), Compose(0, 255, 128),
    Compose(128, 255, 255), Compose(0, 128, 255),   Compose(255, 128, 192), Compose(255, 128, 255),
    Compose(255, 0, 0),     Compose(255, 255, 0),   Compose(128, 255, 0),   Compose(0, 255, 64),
    Compose(0, 255, 255),   Compose(0, 128, 192),   Compose(128, 128, 192), Compose(255, 0, 255),
    Compose(128, 64, 64),   Compose(255, 128, 64),  Compose(0, 255, 0),     Compose(0, 128, 128),
    Compose(0, 64, 128),    Compose(128, 128, 255), Compose(128, 0, 64),    Compose(255, 0, 128),
    Compose(128, 0, 0),     Compose(255, 128, 0),   Compose(0, 128, 0),     Compose(0, 128, 64),
    Compose(0, 0, 255),     Compose(0, 0, 160),     Compose(128, 0, 128),   Compose(128, 0, 255),
    Compose(64, 0, 0),      Compose(128, 64, 0),    Compose(0, 64, 0),      Compose(0, 64, 64),
    Compose(0, 0, 128),     Compose(0, 0, 64),      Compose(64, 0, 64),     Compose(64, 0, 128),
    Compose(0, 0, 0),       Compose(128, 128, 0),   Compose(128, 128, 64),  Compose(128, 128, 128),
    Compose(64, 128, 128),  Compose(192, 192, 192), Compose(64, 0, 64),     Compose(255, 255, 255),
};

// Works outwards from the middle row in two passes, adding a fixed step per row to floating-point
// channels and rounding just for the output.
image::Image BuildBrightnessStrip(skin::Colour colour) {
  constexpr int kW = 40, kH = 152, kMid = 76;
  image::Image strip;
  strip.width = kW, strip.height = kH, strip.bitsPerPixel = 24;
  strip.pixels.assign(static_cast<std::size_t>(kW) * kH, 0xFF000000u);
  const float c[3] = {static_cast<float>(Red(colour)), static_cast<float>(Green(colour)),
                      static_cast<float>(Blue(colour))};
  auto row = [&](int y, const int v[3]) {
    if (y < 0 || y >= kH) return;  // row 152 of the darker half lies outside
    const std::uint32_t p = ToPixel(Compose(v[0], v[1], v[2]));
    for (int x = 0; x < kW; ++x) strip.pixels[static_cast<std::size_t>(y) * kW + x] = p;
  };
  // Darker half: step first, then draw, rounded to nearest (ties to even).
  float v[3], step[3];
  // 76 steps bring a channel to 0. The first is taken before row 76 is drawn, so the last visible
  // row, 151, gets the 76th and is black.
  for (int i = 0; i < 3; ++i) v[i] = c[i], step[i] = c[i] / 76.0f;
  for (int y = kMid; y <= kH; ++y) {
    int out[3];
    for (int i = 0; i < 3; ++i) {
      v[i] = v[i] - step[i];
      // Accumulated rounding error can pass slightly below 0, and a negative channel would disturb
      // the others in Compose.
      if (v[i] < 0.0f) v[i] = 0.0f;
      out[i] = static_cast<int>(std::nearbyint(v[i]));
    }
    row(y, out);
  }
  // Lighter half: draw rounded up, then step; row 76 is drawn last here.
  for (int i = 0; i < 3; ++i) v[i] = c[i], step[i] = (255.0f - c[i]) / 76.0f;
  // For a channel of 128 the step is 127 / 76, about 1.67: row 76 shows 128, row 75 shows 129.67
  // rounded up to 130, and row 0 reaches 255.
  for (int y = kMid; y >= 0; --y) {
    int out[3];
    for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(std::ceil(v[i]));
    row(y, out);
    for (int i = 0; i < 3; ++i) {
      v[i] = v[i] + step[i];
      // Without this limit a tiny excess would be rounded up to 256, which Compose carries into
      // the next channel.
      if (v[i] > 255.0f) v[i] = 255.0f;
    }
  }
  return strip;
}

const image::Image& GradientField() {
  // Decoded once, on the first call; the reference stays valid until the program ends.
  static const image::Image field = [] {
    image::Image im;
    // The exact size matters because TrackGradient reads pixels at pointer positions up to 141,
    // 151 without checking the image.
    if (!image::DecodeImage(os::EmbeddedAsset("gradient_field.png"), im) || im.width != 142 ||
        im.height != 152) {
      // The asset is built in; should it ever be unusable, mid-grey keeps
      // the dialog working.
      im = {};
      im.width = 142, im.height = 152, im.bitsPerPixel = 24;
      im.pixels.assign(142 * 152, 0xFF808080u);
    }
    return im;
  }();
  return field;
}

}  // namespace tools
