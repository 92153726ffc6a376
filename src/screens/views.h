#pragma once
// The six menu views of the cartridge, each drawing the bottom screen
// (y0 = 200) for one frame, and the whole frame of the built-in simulation.
#include <string_view>

#include "screens/sample_list.h"
#include "screens/view_frame.h"

namespace screens {

// Main Menu: three icons, the hovered one lit, its title centred on top.
void DrawMainMenuView(const ViewFrame& f);

// Rom View (2) and File View (3): four rows of the sample list with a
// draggable scrollbar. behindDialog is the list behind the Act. Cheats
// dialog: no selection bars, and its title and status line are left to
// the dialog's view, which draws them twice.
void DrawListView(const ViewFrame& f, int view, bool behindDialog);
void DrawListRow(const ViewFrame& f, int view, const SampleEntry& entry, int y);

// Cheat View rows; each returns the y of the next row.
int DrawCheatGroupRow(const ViewFrame& f, std::string_view text, int x, int y, bool open);
int DrawCheatRow(const ViewFrame& f, std::string_view text, std::string_view secondLine, int x,
                 int y, int style, bool marked, bool forced);
void DrawCheatView(const ViewFrame& f);
// The cheat question dialog over the Rom View's list.
void DrawActCheatsView(const ViewFrame& f);

// Settings: returns the y of the next entry.
int DrawSettingsEntry(const ViewFrame& f, std::string_view text, int x, int y, bool forced);
void DrawSettingsView(const ViewFrame& f);

// A whole frame of the built-in simulation: the surface cleared to white
// (which also paints the gap rows 192..199), the top background, then the
// bottom screen of `view` (nothing for a value outside 1..6).
void DrawBuiltInFrame(const ViewFrame& f, int view);

}  // namespace screens
