#pragma once
// Texts in the catalogue file. The browser reads the catalogue as
// Windows-1252 text, turns every "&amp;" into "&" and then every "&" into
// "&amp;" before it parses it, and finally shows every "&amp;" left as "&".
// So a name is written in Windows-1252 with "&" as "&amp;"; "<" cannot pass
// that road and becomes "‹".
#include <string>
#include <string_view>

namespace skindbserver {

// UTF-8 text to Windows-1252 bytes; characters it lacks become "?", control
// characters become blanks.
std::string ToWindows1252(const std::string& utf8);

// A name as catalogue element text (Windows-1252, escaped as above).
std::string CatalogueText(const std::string& utf8);

// A value as a catalogue attribute (ASCII file names and numbers only reach
// attributes; anything else is replaced by "_").
std::string CatalogueAttribute(const std::string& text);

// A name as printed to a terminal: control characters (C0, DEL and C1),
// bidirectional controls and bytes that are not UTF-8 become escapes ("\t",
// "\n", "\x1b", "\u009b", "\u202e"), so a file or skin name cannot start a
// line of its own, steer the terminal or reorder the line; a backslash stays
// as it is.
std::string TerminalText(std::string_view text);

}  // namespace skindbserver
