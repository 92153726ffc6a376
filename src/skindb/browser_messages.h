#pragma once
// What a loader on a worker thread says in the browser window: a status text
// or an error box, posted to the main thread for the loader's own opening.
#include <string>

#include "skindb/window_link.h"

namespace skindb {

void ShowStatus(const WindowLink& link, std::string text);
// Clears the status texts and shows `message` in an error box.
void ShowError(const WindowLink& link, std::string message);

}  // namespace skindb
