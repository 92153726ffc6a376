#pragma once
// The active skin module: activating a module by number, switching back to
// the built-in simulation, the calls the shell forwards to it, and its two
// drawing entry points for the render thread. Everything here runs on the
// main thread except ActiveModuleScreens' drawing, which the render thread
// does.
#include <string>

#include "modules/module_list.h"
#include "modules/sdk_interface.h"
#include "screens/render_thread.h"

namespace modules {

// Finds the modules in `folder` (the program's folder in the program, a test
// folder in the tests) and fills the module list and the shell's hooks.
void DiscoverModules(const std::string& folder);
// A module list of the one library at `absolutePath` (the command line
// renders a module named by its author), as module 1.
void UseModuleFile(const std::string& absolutePath);

// Activates module `number` of the module list: unloads the active one,
// loads the library, calls InitSkinModule, rebuilds the Tools menu, sets
// the view buttons and the window title, all while drawing is paused. A
// library that cannot be loaded is reported ("The Skin Module could not be
// loaded!") and the built-in simulation comes back.
void ActivateModule(int number);

// Activates the first module whose file name begins with "pia_", if any.
void AutoActivateModule();

// The drawing entry points of the active module (null while none is), for
// the render thread.
screens::ModuleScreens* ActiveModuleScreens();

// Calls UnloadModule of the active module at program exit; the library
// stays mapped (a render thread that did not end may still be inside it).
void UnloadModuleAtExit();

// The program's one table, handed to every InitSkinModule.
const TavrelHostApi& TheHostApi();

// Forgets the module list and unloads an active module without touching the
// windows (the tests start each case from nothing).
void ResetSkinModules();

}  // namespace modules
