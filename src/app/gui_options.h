#pragma once
#include <string>
#include <vector>

#include "app/program.h"

namespace app {

// True when the first argument starts the window program's options, or
// names a skin on disk, rather than naming a command.
bool IsGuiOption(const std::string& arg);
// --zoom N (1..4), --no-watch and one skin (a folder or its skin.xml).
// False with *error set for anything else.
bool ParseGuiOptions(const std::vector<std::string>& args, app::ProgramOptions& options,
                     std::string* error);

}  // namespace app
