#include "cli/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/command_messages.h"
#include "os/file_io.h"

namespace cli {

int RunWindowProgram(char** argv) {
  std::string why;
  const std::string folder = os::ProgramFolder(&why);
  if (folder.empty()) {
    return os::CommandError("tavrel", "cannot start the window program: " + why);
  }
  const std::string gui = folder + "tavrel-gui";
  argv[0] = const_cast<char*>(gui.c_str());
  ::execv(gui.c_str(), argv);
  return os::CommandError("tavrel",
                          "cannot start the window program " + gui + ": " + std::strerror(errno));
}

}  // namespace cli
