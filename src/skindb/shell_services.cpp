#include "skindb/shell_services.h"

#include <cstdio>
#include <cstdlib>

namespace skindb {

namespace {
ShellServices* installed = nullptr;
}  // namespace

void SetShellServices(ShellServices* services) { installed = services; }

ShellServices& TheShell() {
  if (!installed) {
    std::fputs("tavrel: the skin database was used before the shell installed its services\n",
               stderr);
    std::abort();
  }
  return *installed;
}

}  // namespace skindb
