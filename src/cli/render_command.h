#pragma once
#include <string>
#include <vector>

namespace cli {

// tavrel render: draws a skin's screens into an image file. Returns the
// process exit code.
int RunRender(const std::vector<std::string>& args);

}  // namespace cli
