#pragma once
// Reloading the skin when its files change on disk: while a skin folder is
// loaded (not the built-in skin, no module active), its skin.xml and its
// five bitmaps are watched; once a burst of writes has settled
// (ChangeSettler) the skin is reloaded as "Reload" does, without its
// questions: bitmaps that are not 24-bit are named in the status bar. A
// file that does not load keeps the last good skin on screen and says so in
// the status bar. While the XML editor is open nothing is reloaded (its unsaved
// edits would be replaced); closing it reloads the skin.
#include <chrono>
#include <functional>

#include "platform/ui.h"

namespace app {

// The option (on unless --no-watch); shown as a check mark in Options.
void SetLiveReloadEnabled(bool on);
bool LiveReloadEnabled();

// Watches the files of the skin now loaded. Cheap when nothing changed: the
// event loop calls it after every event, so loads of any kind are followed.
void UpdateWatchedFiles();

// kFilesChanged and kWatchTimer events. Returns false for other events.
bool HandleWatchEvent(const ui::Event& event);

// The program itself has just written the skin's files and reloaded them
// (the XML editor's "Save XML": WriteSkinXml, then the reload). Their
// present state counts as seen, so the change reports of that write cause
// no second reload.
void NoteOwnSkinWrite();

// Status-bar texts of a reload that failed.
inline constexpr const char* kNotReloadedText = "Not reloaded: last good skin kept";
// Status-bar text of a reload that loaded bitmaps the handheld cannot (not
// 24-bit); the second field names them.
inline constexpr const char* kNot24BitText = "Not 24-bit, not for Vantiro:";

// For tests: the clock the settling rule reads (steady_clock by default).
void SetLiveReloadClock(std::function<std::chrono::steady_clock::time_point()> clock);
// Forgets the watched files and any pending change and turns live reload
// on, without touching the menu (a new run's start, and between tests).
void ResetLiveReload();

}  // namespace app
