/*
 * Keeps the single installed ShellServices, which SetShellServices must supply before tool code
 * calls TheShell.
 */
#include "tools/shell_services.h"

#include "os/installed_service.h"

namespace tools {

namespace {
os::InstalledService<ShellServices> installed("a tool");
}  // namespace

void SetShellServices(ShellServices* services) { installed.Install(services); }
ShellServices& TheShell() { return installed.Get(); }

}  // namespace tools
