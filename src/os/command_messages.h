#pragma once
// What a command says on standard error besides its results, one line per
// message in the form every command uses:
//   "tavrel render: error: the file could not be written (No space left)"
//   "tavrel skins: warning: ..."       "tavrel skins: ..." (a note)
// Texts made for message boxes (CR LF line breaks, blank lines between
// paragraphs, a list of files one per line) are folded into that one line.
#include <string>
#include <string_view>

namespace os {

// `text` as one line: its lines trimmed and joined (", " inside a
// paragraph, ": " between paragraphs, a blank after a sentence's end or a
// line that ends with a blank), other control characters shown as '?'.
std::string OneLine(std::string_view text);

// "WHO: error: MESSAGE" on stderr; returns 1, the exit code of a failure.
int CommandError(std::string_view who, std::string_view message);
void CommandWarning(std::string_view who, std::string_view message);
// "WHO: MESSAGE": something the user should know that is not a fault.
void CommandNote(std::string_view who, std::string_view message);

}  // namespace os
