#pragma once
// The Win32 window backend: the window layer drawn with the system's own
// controls (user32, comctl32, the common item dialogs), for the Windows
// program. Made and installed by the window program's main().
#include <memory>
#include <string>

#include "platform/ui.h"

namespace win32ui {

// Null, with the reason in *why, when the window classes or the common
// controls cannot be set up. Call it on the thread that will run the event
// loop: that thread owns every window.
std::unique_ptr<ui::Backend> CreateWin32Backend(std::string* why);

}  // namespace win32ui
