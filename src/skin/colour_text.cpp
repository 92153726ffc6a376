/*
 * Converts colours between packed integers and hexadecimal text, and transparency levels into
 * opacities. Writing takes the low byte first, since red lies there; reading accepts any text and
 * reports no failure.
 */
#include "skin/colour_text.h"

#include <algorithm>

#include "state/hex.h"
#include "state/selection_alpha.h"
#include "text/utf8.h"

namespace skin {

std::string ColourToHex(Colour colour) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 0; shift <= 16; shift += 8) {
    // With colour 255 the passes give FF, 00, 00; bits above 23 are dropped.
    unsigned channel = (static_cast<std::uint32_t>(colour) >> shift) & 255u;
    text += kDigits[channel >> 4];
    text += kDigits[channel & 15];
  }
  return text;
}

Colour ColourFromHex(std::string_view text) {
  // Counted in characters, not bytes: "°°0000" reads "°°" as its red piece.
  const std::u32string characters = text::CodePointsOf(text);
  std::u32string_view t = characters;
  while (!t.empty() && t.front() == U' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == U' ') t.remove_suffix(1);
  auto piece = [&](std::size_t start) {
    // A piece past the end counts 0, so "12" gives red 18 only.
    return start < t.size() ? state::HexToInt(t.substr(start, 2)) : 0;
  };
  std::uint32_t r = static_cast<std::uint32_t>(piece(0));
  std::uint32_t g = static_cast<std::uint32_t>(piece(2));
  std::uint32_t b = static_cast<std::uint32_t>(piece(4));
  return static_cast<Colour>(r + g * 256u + b * 65536u);
}

std::int32_t SelectionOpacity(std::int32_t level) {
  // The clamp keeps the index inside 0..16 for any level.
  return state::SelectionAlphaTable[static_cast<std::size_t>(std::clamp(level, 0, 16))];
}

}  // namespace skin
