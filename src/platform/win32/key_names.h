#pragma once
// Keys in the portable form the program writes them ("Ctrl+Shift+S", "F5",
// "Ctrl++") as a virtual-key code and modifiers, and back as the text a menu
// shows beside an item. Pure arithmetic, so it is tested on every system.
#include <optional>
#include <string>
#include <string_view>

namespace win32ui {

enum KeyModifiers : unsigned { kCtrl = 1u << 0, kShift = 1u << 1, kAlt = 1u << 2 };

struct KeyChord {
  unsigned key = 0;  // a Windows virtual-key code (VK_F5, 'S', VK_OEM_PLUS)
  unsigned modifiers = 0;
  bool operator==(const KeyChord&) const = default;
};

// nullopt for a text that names no key. "Ctrl++" is Ctrl with the plus key,
// which is also the key "=" sits on: on the keyboards this program is used
// with, "Ctrl+=" and "Ctrl++" are the same chord, as the shortcuts expect.
std::optional<KeyChord> ParseKeys(std::string_view keys);

}  // namespace win32ui
