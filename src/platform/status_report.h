#pragma once
// What a command just did, said in the main window's status bar. The bar's
// two fields belong to the skin (its name and version, its author); a note
// (what was saved and where, a zoom that does not fit, what live reload
// found) stands in for them for a few seconds or until the next command,
// whichever comes first, and the skin's texts come back then. Main thread
// only.
#include <chrono>
#include <string>

namespace ui {

// How long a note stands at most when no command follows it (it ends with
// the first event after that time).
constexpr auto kStatusNoteTime = std::chrono::seconds(4);

// Shows a note: `first` in field 0, `second` in field 1.
void ShowStatusNote(const std::string& first, const std::string& second);

// What was saved in the first field, the path written in the second.
inline void ReportSaved(const std::string& what, const std::string& path) {
  ShowStatusNote(what, path);
}

// A save that failed, said where its success would have been said (the
// reasons are in the message box that follows).
inline void ReportNotSaved(const std::string& what, const std::string& path) {
  ShowStatusNote(what, path);
}

// Whether a note is on show that ends now: `command` (the user gave a
// command), or its time is up at `now`. It is then forgotten; the caller
// puts the skin's texts back.
bool StatusNoteEnds(bool command,
                    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// The skin's texts were written anew: no note is on show.
void ForgetStatusNote();

}  // namespace ui
