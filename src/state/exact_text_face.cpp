#include "state/exact_text_face.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "state/fonts.h"

namespace state {

bool IsArialMetricFamily(std::string_view family) {
  static constexpr std::array<std::string_view, 2> kFamilies = {"Liberation Sans", "Arial"};
  return std::any_of(kFamilies.begin(), kFamilies.end(), [&](std::string_view known) {
    return std::equal(known.begin(), known.end(), family.begin(), family.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) ==
             std::tolower(static_cast<unsigned char>(b));
    });
  });
}

std::string InexactTextFace() {
  const font::Font* face = UiFontIfFound();
  if (!face) return "no face was found for \"Arial\", so no text is drawn";
  const std::string family = font::FontFamilyName(*face);
  if (IsArialMetricFamily(family)) return {};
  return "texts are drawn in " + (family.empty() ? std::string("a face without a name") : family) +
         " (" + font::FontFilePath(*face) +
         "), not in Arial or Liberation Sans, so they are not exact";
}

std::string InexactTextFaceWarning() {
  std::string why = InexactTextFace();
  if (!why.empty()) why += "; " + std::string(kExactFaceAdvice);
  return why;
}

}  // namespace state
