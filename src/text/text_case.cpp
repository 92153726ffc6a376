/*
 * Lowers letters for comparing file names, independent of the locale; the ending helpers and
 * FoldCase all build on LowerAscii.
 */
#include "text/text_case.h"

namespace text {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string LowerTail(std::string_view text, std::size_t count) {
  return LowerAscii(text.size() > count ? text.substr(text.size() - count) : text);
}

bool EndsWithLower(std::string_view text, std::string_view tail) {
  // Only `text` is lowered, so a `tail` with a capital in it never matches.
  return text.size() >= tail.size() && LowerTail(text, tail.size()) == tail;
}

std::string FoldCase(std::string_view utf8) {
  std::string out = LowerAscii(utf8);
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    // Looks at byte pairs: "É" is C3 89 and becomes C3 A9, "é".
    const auto lead = static_cast<unsigned char>(out[i]);
    const auto next = static_cast<unsigned char>(out[i + 1]);
    // U+00C0..U+00DE are C3 80..C3 9E; their small letters are 0x20 further.
    if (lead == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97)
      out[i + 1] = static_cast<char>(next + 0x20);
  }
  return out;
}

}  // namespace text
