#pragma once
// Windows, gadgets and status bars share one number space, and a backend
// finds each by its number. Making one under a number that a live window,
// gadget or status bar already has is a fault of the program: a backend
// refuses it (the live one stays, the new one is not made) and reports it
// here, on stderr, naming the number and both kinds. Opening a window again
// under its own number is no such fault: OpenWindow replaces it.
#include <string_view>

namespace platform {

void ReportNumberInUse(int id, std::string_view refused, std::string_view holder);

}  // namespace platform
