#include "state/fonts.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace state {

namespace {
std::once_flag once;
Fonts fonts;
std::string openError;

void OpenAll() {
  auto open = [](int points, bool bold) {
    platform::FontRequest request;
    request.family = "Arial";
    request.pointSize = points;
    request.bold = bold;
    std::string error;
    auto font = platform::OpenFont(request, &error);
    if (!font && openError.empty()) openError = error;
    return font;
  };
  fonts.UiFont = open(9, false);
  fonts.InfoTitleFont = open(11, true);
  fonts.InfoTextFont = open(9, true);
  fonts.InfoSmallFont = open(8, false);
}
}  // namespace

bool CreateFonts(std::string* error) {
  std::call_once(once, OpenAll);
  if (!openError.empty() && error) *error = openError;
  return openError.empty();
}

const Fonts& AppFonts() {
  std::call_once(once, OpenAll);
  return fonts;
}

const platform::Font& UiFont() {
  const Fonts& f = AppFonts();
  if (!f.UiFont) {
    // Without the text face nothing of the simulated screens can be drawn;
    // this only happens when the font packages are missing.
    std::fprintf(stderr, "tavrel: no font for \"Arial\" found: %s\n", openError.c_str());
    std::abort();
  }
  return *f.UiFont;
}

}  // namespace state
