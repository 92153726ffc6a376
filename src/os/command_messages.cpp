/*
 * Folds a message of several lines into one and prints it to stderr behind the name of the
 * command. CommandError, CommandWarning and CommandNote differ in the prefix they hand to Say,
 * which passes the text through OneLine.
 */
#include "os/command_messages.h"

#include <cstdio>
#include <vector>

namespace os {

namespace {

// The lines of `text` with their breaks (LF, CR LF or CR), untrimmed.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Running to i == size closes the last line too, so empty text gives one empty line.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool EndsSentence(std::string_view s) {
  return !s.empty() && (s.back() == '.' || s.back() == '!' || s.back() == '?' || s.back() == ':');
}

void Say(std::string_view who, std::string_view kind, std::string_view message) {
  const std::string line = std::string(who) + ": " + std::string(kind) + OneLine(message) + "\n";
  // One write per message, so messages of threads do not interleave.
  std::fputs(line.c_str(), stderr);
}

}  // namespace

// "Failed\r\n\r\na.txt\r\nb.txt" becomes "Failed: a.txt, b.txt": the blank line sets
// paragraphBreak, which picks ": " for the next join and is then cleared.
std::string OneLine(std::string_view text) {
  std::string out;
  bool paragraphBreak = false, continues = false;
  for (std::string_view raw : Lines(text)) {
    const std::string_view line = Trim(raw);
    if (line.empty()) {
      // Blank lines before the first text are dropped, as there is nothing to join yet.
      paragraphBreak = !out.empty();
      continue;
    }
    if (!out.empty()) {
      if (continues || EndsSentence(out))
        out += ' ';
      else
        out += paragraphBreak ? ": " : ", ";
    }
    for (char c : line) {
      // Compared as unsigned, bytes from 0x80 up are not taken for control characters, so UTF-8
      // text passes unchanged.
      const auto u = static_cast<unsigned char>(c);
      out += u == '\t' ? ' ' : (u < 0x20 || u == 0x7F) ? '?' : c;
    }
    // "could not be found in \r\n/folder/": the sentence goes on.
    continues = raw.size() > line.size() && (raw.back() == ' ' || raw.back() == '\t');
    paragraphBreak = false;
  }
  return out;
}

int CommandError(std::string_view who, std::string_view message) {
  Say(who, "error: ", message);
  return 1;
}

void CommandWarning(std::string_view who, std::string_view message) {
  Say(who, "warning: ", message);
}

void CommandNote(std::string_view who, std::string_view message) { Say(who, "", message); }

}  // namespace os
