#include "state/fonts.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace state {

namespace {
// The UI font has its own once: the simulated screens need it alone, and a
// headless frame should not pay for the three Info fonts.
std::once_flag uiOnce, infoOnce;
Fonts fonts;
std::string uiError, infoError;

std::shared_ptr<const font::Font> Open(int points, bool bold, std::string& firstError) {
  font::FontRequest request;
  request.family = "Arial";
  request.pointSize = points;
  request.bold = bold;
  std::string error;
  auto font = font::OpenFont(request, &error);
  if (!font && firstError.empty()) firstError = error;
  return font;
}

void OpenUi() { fonts.UiFont = Open(9, false, uiError); }

void OpenInfo() {
  fonts.InfoTitleFont = Open(11, true, infoError);
  fonts.InfoTextFont = Open(9, true, infoError);
  fonts.InfoSmallFont = Open(8, false, infoError);
}

const Fonts& OpenAll() {
  std::call_once(uiOnce, OpenUi);
  std::call_once(infoOnce, OpenInfo);
  return fonts;
}
}  // namespace

bool CreateFonts(std::string* error) {
  OpenAll();
  const std::string& first = !uiError.empty() ? uiError : infoError;
  if (!first.empty() && error) *error = first;
  return first.empty();
}

const Fonts& AppFonts() { return OpenAll(); }

const font::Font& UiFont() {
  std::call_once(uiOnce, OpenUi);
  if (!fonts.UiFont) {
    // Without the text face nothing of the simulated screens can be drawn;
    // this only happens when the font packages are missing.
    std::fprintf(stderr, "tavrel: no font for \"Arial\" found: %s\n", uiError.c_str());
    std::abort();
  }
  return *fonts.UiFont;
}

const font::Font* UiFontIfFound() {
  std::call_once(uiOnce, OpenUi);
  return fonts.UiFont.get();
}

}  // namespace state
