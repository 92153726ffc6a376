// The checks of settings read back from the user's settings file (the zoom,
// a window's place), on arbitrary text: a zoom is 1 to 4 or none; a place
// is two numbers or none, and whether it is on a screen is decided for any
// numbers, without overflow, the window's top edge inside the screen it is
// said to be on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/remembered.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto zoom = app::ParseZoom(text); zoom && (*zoom < 1 || *zoom > 4)) std::abort();
  const auto place = app::ParsePlace(text);
  if (!place) return 0;
  const std::vector<std::vector<ui::Rect>> screens = {
      {{0, 0, 1920, 1080}},
      {{0, 0, 1920, 1080}, {1920, -200, 2560, 1440}},
      {{-2147483647, -2147483647, 2147483647, 2147483647}},
  };
  for (const auto& areas : screens)
    for (const ui::Rect window : {ui::Rect{0, 0, 256, 392}, ui::Rect{0, 0, 2147483647, 10}}) {
      const ui::Rect at{place->x, place->y, window.w, window.h};
      if (!app::PlaceIsOnScreen(at, areas)) continue;
      bool inside = false;
      for (const ui::Rect& a : areas)
        inside =
            inside || (std::int64_t{at.y} >= a.y && std::int64_t{at.y} < std::int64_t{a.y} + a.h);
      if (!inside) std::abort();
    }
  return 0;
}
