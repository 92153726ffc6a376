#pragma once
// Text from outside (file, skin and category names) as printed to a
// terminal: control characters (C0, DEL and C1), bidirectional controls and bytes that are not
// UTF-8 become escapes ("\t", "\n", "\x1b", "\u009b"), so a name cannot start a line of its own or
// steer the terminal; a backslash stays as it is.
#include <string>
#include <string_view>

namespace text {

std::string TerminalText(std::string_view text);

}  // namespace text
