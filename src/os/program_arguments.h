#pragma once
// The program's arguments after its own name, as UTF-8. On Windows they are
// read as UTF-16 from the command line (main's argv holds them in the ANSI
// code page, which cannot hold every file name).
#include <string>
#include <vector>

namespace os {

std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace os
