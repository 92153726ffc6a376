#pragma once
// The Qt 6 Widgets window backend. Only this header is seen by the rest of
// the program, so no Qt type appears in it.
#include <memory>
#include <string>

#include "platform/ui.h"

namespace qtui {

// Creates the QApplication (once per process) and a backend over it. Returns
// null and sets *error when the display cannot be opened: that is found out
// before QApplication is constructed, because Qt ends the process when its
// platform plugin cannot connect. `argc` and `argv` must outlive the
// application, as Qt keeps them.
std::unique_ptr<ui::Backend> CreateQtBackend(int& argc, char** argv, std::string* error);

}  // namespace qtui
