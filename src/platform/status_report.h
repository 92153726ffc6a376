#pragma once
// What a command just wrote, said in the main window's status bar: what was
// saved in the first field, the path written in the second.
#include <string>

#include "platform/ui.h"
#include "state/object_ids.h"

namespace ui {

inline void ReportSaved(const std::string& what, const std::string& path) {
  ui::SetStatusText(ids::kStatusBar, 0, what);
  ui::SetStatusText(ids::kStatusBar, 1, path);
}

// A save that failed, said where its success would have been said (the
// reasons are in the message box that follows).
inline void ReportNotSaved(const std::string& what, const std::string& path) {
  ReportSaved(what, path);
}

}  // namespace ui
