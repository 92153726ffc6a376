#pragma once
#include <string>
#include <vector>

namespace cli {

// tavrel skins list|install: the skin database from the command line, on
// the browser's own loaders and cache folder. Returns the exit code.
int RunSkins(const std::vector<std::string>& args);

}  // namespace cli
