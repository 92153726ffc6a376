#include "platform/win32/key_names.h"

#include <cctype>
#include <string>

namespace win32ui {

namespace {

// Windows' virtual-key codes (winuser.h), written out so this file builds
// without the Windows headers.
constexpr unsigned kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B,
                   kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24,
                   kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkInsert = 0x2D,
                   kVkDelete = 0x2E, kVkF1 = 0x70, kVkOemPlus = 0xBB, kVkOemComma = 0xBC,
                   kVkOemMinus = 0xBD, kVkOemPeriod = 0xBE;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<unsigned> KeyCode(std::string_view name) {
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    switch (c) {
      case '+':
      case '=': return kVkOemPlus;
      case '-': return kVkOemMinus;
      case ',': return kVkOemComma;
      case '.': return kVkOemPeriod;
      default: return std::nullopt;
    }
  }
  const std::string n = Lower(name);
  if (n.size() >= 2 && n[0] == 'f') {
    int number = 0;
    for (std::size_t i = 1; i < n.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(n[i]))) return std::nullopt;
      number = number * 10 + (n[i] - '0');
      if (number > 24) return std::nullopt;
    }
    if (number >= 1) return kVkF1 + static_cast<unsigned>(number - 1);
    return std::nullopt;
  }
  struct Named {
    const char* name;
    unsigned key;
  };
  static constexpr Named kNamed[] = {
      {"backspace", kVkBack}, {"tab", kVkTab},       {"return", kVkReturn}, {"enter", kVkReturn},
      {"esc", kVkEscape},     {"escape", kVkEscape}, {"space", kVkSpace},   {"pgup", kVkPrior},
      {"pgdown", kVkNext},    {"end", kVkEnd},       {"home", kVkHome},     {"left", kVkLeft},
      {"up", kVkUp},          {"right", kVkRight},   {"down", kVkDown},     {"ins", kVkInsert},
      {"del", kVkDelete},     {"delete", kVkDelete}, {"insert", kVkInsert}};
  for (const Named& k : kNamed)
    if (n == k.name) return k.key;
  return std::nullopt;
}

}  // namespace

std::optional<KeyChord> ParseKeys(std::string_view keys) {
  KeyChord chord;
  // Modifiers end with '+'; the last part is the key, which may itself be
  // "+" (as in "Ctrl++").
  for (;;) {
    const std::size_t plus = keys.find('+');
    if (plus == std::string_view::npos || plus + 1 == keys.size()) break;
    const std::string modifier = Lower(keys.substr(0, plus));
    if (modifier == "ctrl")
      chord.modifiers |= kCtrl;
    else if (modifier == "shift")
      chord.modifiers |= kShift;
    else if (modifier == "alt")
      chord.modifiers |= kAlt;
    else
      return std::nullopt;
    keys.remove_prefix(plus + 1);
  }
  const std::optional<unsigned> key = KeyCode(keys);
  if (!key) return std::nullopt;
  chord.key = *key;
  return chord;
}

}  // namespace win32ui
