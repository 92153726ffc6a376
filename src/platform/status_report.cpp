#include "platform/status_report.h"

#include <optional>

#include "platform/ui.h"
#include "state/object_ids.h"

namespace ui {

namespace {

// When the note on show was shown; none when the skin's texts show.
std::optional<std::chrono::steady_clock::time_point>& NoteShown() {
  static std::optional<std::chrono::steady_clock::time_point> shown;
  return shown;
}

}  // namespace

void ShowStatusNote(const std::string& first, const std::string& second) {
  ui::SetStatusText(ids::kStatusBar, 0, first);
  ui::SetStatusText(ids::kStatusBar, 1, second);
  NoteShown() = std::chrono::steady_clock::now();
}

bool StatusNoteEnds(bool command, std::chrono::steady_clock::time_point now) {
  auto& shown = NoteShown();
  if (!shown || (!command && now - *shown < kStatusNoteTime)) return false;
  shown.reset();
  return true;
}

void ForgetStatusNote() { NoteShown().reset(); }

}  // namespace ui
