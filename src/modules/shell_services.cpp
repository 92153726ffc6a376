/*
 * Holds the one installed pointer to the shell's services, set and fetched through the two
 * functions below.
 */
#include "modules/shell_services.h"

#include "os/installed_service.h"

namespace modules {

namespace {
os::InstalledService<ShellServices> installed("the module layer");
}  // namespace

void SetShellServices(ShellServices* services) { installed.Install(services); }
ShellServices& TheShell() { return installed.Get(); }

}  // namespace modules
