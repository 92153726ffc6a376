#pragma once
// The colour picker dialog (window 2095, "Select Color"): 48 basic colours,
// a hue/saturation field with a brightness strip, track bars, decimal and
// hexadecimal fields and the screen pipette.
#include <array>
#include <cstdint>
#include <functional>

#include "image/image.h"
#include "skin/skin.h"

namespace tools {

// Runs the modal dialog owned by `window` (the main window when no window
// has that number) and returns the chosen colour: "New Color" on "OK", the
// start `colour` when the dialog is closed with its close box. When
// `liveColour` is given it is called with the start colour at once, with
// every new colour while the dialog is open, and with the result at the end.
skin::Colour PickColour(int window, skin::Colour colour,
                        const std::function<void(skin::Colour)>& liveColour = {});

// The palette, row by row (index = row * 8 + column).
extern const std::array<skin::Colour, 48> BasicColours;

// The 40 x 152 strip from white through `colour` (row 76) to black (row 151),
// computed in single precision as the picker has always drawn it.
image::Image BuildBrightnessStrip(skin::Colour colour);
// The 142 x 152 hue/saturation field (an asset).
const image::Image& GradientField();

// Channels of a colour, and a colour from channels (no range check).
constexpr int Red(skin::Colour c) { return c & 255; }
constexpr int Green(skin::Colour c) { return (c >> 8) & 255; }
constexpr int Blue(skin::Colour c) { return (c >> 16) & 255; }
constexpr skin::Colour Compose(int r, int g, int b) { return r + 256 * g + 65536 * b; }
// 0xAARRGGBB / 0x00RRGGBB pixels and colours.
constexpr skin::Colour FromPixel(std::uint32_t p) {
  return Compose((p >> 16) & 255, (p >> 8) & 255, p & 255);
}
constexpr std::uint32_t ToPixel(skin::Colour c) {
  return 0xFF000000u | static_cast<std::uint32_t>(Red(c)) << 16 |
         static_cast<std::uint32_t>(Green(c)) << 8 | static_cast<std::uint32_t>(Blue(c));
}

}  // namespace tools
