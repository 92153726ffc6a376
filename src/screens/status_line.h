#pragma once
// The status line every view draws at the foot of the bottom screen, and the
// clock text it usually shows.
#include <ctime>
#include <string>
#include <string_view>

#include "image/canvas.h"

namespace screens {

inline constexpr std::string_view kVersionText = "Vantiro - v1.13";

// "hh:ii:ss" of the local time: hours 00..23, minutes, seconds.
std::string FormatClock(std::time_t when);
std::string ClockText();  // FormatClock of now

// The version text at (5, y0 + 177) and `rightText` right-aligned to end at
// x = 250, both in the skin's status text colour; `twice`, each drawn twice
// over itself, as the Act. Cheats view shows them.
void DrawStatusLine(const image::Canvas& target, std::string_view rightText, bool twice = false);

}  // namespace screens
