#include "tools/shell_services.h"

#include <cstdio>
#include <cstdlib>

namespace tools {

namespace {
ShellServices* installed = nullptr;
}  // namespace

void SetShellServices(ShellServices* services) { installed = services; }

ShellServices& TheShell() {
  if (!installed) {
    std::fputs("tavrel: a tool was used before the shell installed its services\n", stderr);
    std::abort();
  }
  return *installed;
}

}  // namespace tools
