#include "screens/status_line.h"

#include <cstdio>

#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "skin/skin.h"

namespace screens {

std::string FormatClock(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string ClockText() { return FormatClock(std::time(nullptr)); }

void DrawStatusLine(const image::Canvas& target, std::string_view rightText, bool twice) {
  const skin::Colour colour = skin::Get(skin::TheSkin().textStatus);
  const int y = kBottomScreenY + 177;
  const auto draw = twice ? &DrawTextTwice : &DrawText;
  draw(target, 5, y, kVersionText, colour);
  draw(target, 250 - TextWidth(rightText), y, rightText, colour);
}

}  // namespace screens
