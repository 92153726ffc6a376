/*
 * Holds the shell's services in one file-local slot, which SetShellServices fills and TheShell
 * reads.
 */
#include "skindb/shell_services.h"

#include "os/installed_service.h"

namespace skindb {

namespace {
os::InstalledService<ShellServices> installed("the skin database");
}  // namespace

void SetShellServices(ShellServices* services) { installed.Install(services); }
ShellServices& TheShell() { return installed.Get(); }

}  // namespace skindb
