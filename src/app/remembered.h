#pragma once
// What the program keeps between runs, through the window layer's settings
// store (ui::ReadSetting / ui::WriteSettings): the folder each kind of
// requester last chose, the zoom, the options of the Tools menu's "Options"
// and the places of the main window, the XML editor, the icon tool and the
// skin database window. Everything read back is checked before it is used
// (a folder must still be a readable folder, a zoom 1 to 4, a window place
// on a screen); what does not check out is not used, and stays stored as it
// was until the user changes that setting. The command line's --zoom and
// --no-watch hold for their run only. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace app {

struct RememberedStart {
  int zoom = 0;  // 0: none remembered
  bool watchFiles = true;
};

// Reads the last run's settings into the program's state: the requester
// folders and the options (16-bit colours, screenshot mode). The zoom and
// file watching are returned for start-up to weigh against the command
// line. Call once the Tools menu exists and before the skin loads.
RememberedStart RestoreRemembered();

// The zoom to start with: the command line's (0 when not given), else the
// remembered one, else 1. SetZoom lowers it to the largest at which the main
// window fits its screen (a zoom kept from a larger screen), and the stored
// value stays for that screen.
int StartZoom(int commandLine, int remembered);

// Moves a window to its place of the last run, when that place is on a
// screen.
void RestoreWindowPlace(int window);

// After each event: notes where a window was moved to, places tool windows
// that have just opened, and writes every setting that changed (a move with
// the next event that is not one), in one write, and nothing when nothing
// changed. The first call also learns whether the store can be written: when
// it cannot, the status bar says so once, and the program goes on without
// keeping its settings.
void RememberChanges(const ui::Event& event);

// Forgets the run's state (the tests run several "runs" in one process;
// state::SetAppStateDefaults forgets the folders).
void ResetRemembered();

// The checks of what is read back.
std::optional<int> ParseZoom(const std::string& text);
std::optional<ui::Rect> ParsePlace(const std::string& text);
// Whether a window's client area at `place` (its size as it is now) shows
// its top edge on one of the screens: at least 64 pixels of it (the whole
// edge of a narrower window), below the screen's top.
bool PlaceIsOnScreen(ui::Rect place, const std::vector<ui::Rect>& areas);

}  // namespace app
