#include "platform/ui_dialogs.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ui {

std::vector<std::pair<std::string, std::string>> ParseRequesterPatterns(std::string_view patterns) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t bar = patterns.find('|', start);
    if (bar == std::string_view::npos) bar = patterns.size();
    parts.emplace_back(patterns.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
  return out;
}

}  // namespace ui
