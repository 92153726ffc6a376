#pragma once
// The four fonts of the program. The window program makes them all at
// start-up; a headless command opens only the ones it draws with.
#include <memory>
#include <string>

#include "font/font.h"

namespace state {

struct Fonts {
  std::shared_ptr<const font::Font> UiFont;         // Arial 9 pt: the simulated screens
  std::shared_ptr<const font::Font> InfoTitleFont;  // Arial 11 pt bold
  std::shared_ptr<const font::Font> InfoTextFont;   // Arial 9 pt bold
  std::shared_ptr<const font::Font> InfoSmallFont;  // Arial 8 pt
};

// Opens the four fonts at the screen's 96 dpi. Returns false (with *error)
// when any of them cannot be opened. Calling it again is harmless.
bool CreateFonts(std::string* error = nullptr);
// The four fonts; CreateFonts is run on first use if start-up has not done it.
const Fonts& AppFonts();
// The simulated screens' font alone, opened on first use.
const font::Font& UiFont();
// The same font, or null when no face was found for it (UiFont ends the
// program then).
const font::Font* UiFontIfFound();

}  // namespace state
