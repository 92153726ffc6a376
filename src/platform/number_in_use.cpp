#include "platform/number_in_use.h"

#include <cstdio>
#include <string>

namespace platform {

void ReportNumberInUse(int id, std::string_view refused, std::string_view holder) {
  const std::string line = "tavrel: window-layer fault: number " + std::to_string(id) +
                           " is already a live " + std::string(holder) + "; the new " +
                           std::string(refused) + " was not made\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace platform
