/*
 * Hands out the one shared hook set, empty when first built.
 */
#include "modules/module_hooks.h"

namespace modules {

ModuleHooks& TheModuleHooks() {
  static ModuleHooks hooks;
  return hooks;
}

}  // namespace modules
