#pragma once
// Texts in the catalogue file. The browser reads the catalogue as
// Windows-1252 text, turns every "&amp;" into "&" and then every "&" into
// "&amp;" before it parses it, and finally shows every "&amp;" left as "&".
// So a name is written in Windows-1252 with "&" as "&amp;"; "<" cannot pass
// that road and becomes "‹".
#include <string>
#include <string_view>

#include "text/terminal_text.h"

namespace skindbserver {

// UTF-8 text to Windows-1252 bytes; characters it lacks become "?", control
// characters become blanks.
std::string ToWindows1252(const std::string& utf8);

// A name as catalogue element text (Windows-1252, escaped as above).
std::string CatalogueText(const std::string& utf8);

// A value as a catalogue attribute (ASCII file names and numbers only reach
// attributes; anything else is replaced by "_").
std::string CatalogueAttribute(const std::string& text);

// A name as printed to a terminal (text/terminal_text.h).
using text::TerminalText;

}  // namespace skindbserver
