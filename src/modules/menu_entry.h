#pragma once
// One entry a skin module appends to describe its part of the Tools menu.
#include <string>

namespace modules {

struct MenuEntry {
  enum Kind { OpenSubmenu = 1, CloseSubmenu = 2, Command = 3, Separator = 4 };
  int kind = 0;
  int item = 0;
  std::string caption;
};

}  // namespace modules
