#pragma once
// Colours as six upper-case hexadecimal digits: red, green, blue.
#include <cstdint>
#include <string>
#include <string_view>

#include "skin/skin.h"

namespace skin {

// "FF00FF" for magenta (255, 0, 255).
std::string ColourToHex(Colour colour);

// Reads the UTF-8 text as characters (code points): trims spaces (character
// 32 only) from both ends, reads characters 1-2, 3-4 and 5-6 with HexToInt
// (an empty piece counts 0) and adds red + green * 256 + blue * 65536.
// Nothing is validated: out-of-range pieces spill into the neighbouring
// channel; characters after the sixth are ignored; lower-case digits are
// accepted.
Colour ColourFromHex(std::string_view text);

// Opacity of the selection bars for a transparency level. Levels outside
// 0..16 are clamped to that range.
std::int32_t SelectionOpacity(std::int32_t level);

}  // namespace skin
