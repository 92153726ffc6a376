/*
 * Holds the one shared ModuleHooks, built on the first call.
 */
#include "app/module_hooks.h"

namespace app {

ModuleHooks& TheModuleHooks() {
  static ModuleHooks hooks;
  return hooks;
}

}  // namespace app
