#pragma once
#include <string>
#include <vector>

namespace cli {

// tavrel check PATH [--convert] [--json]: reports what would keep a skin
// from loading (errors) or make it look wrong (warnings). Returns 0 without
// errors, 1 with errors, 2 for a usage mistake.
int RunCheck(const std::vector<std::string>& args);

}  // namespace cli
