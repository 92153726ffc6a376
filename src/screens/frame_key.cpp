/*
 * Gathers the sampled input, the scroll state and the shared settings into one value, which
 * DrawFrame compares with that of the last built-in frame to decide whether to draw again.
 */
#include "screens/frame_key.h"

#include "skin/skin.h"
#include "state/app_state.h"

namespace screens {

FrameKey MakeFrameKey(int view, const FrameInput& input, const ScrollState& scroll) {
  const auto& app = state::App();
  const skin::Skin& s = skin::TheSkin();
  FrameKey k;
  k.view = view;
  k.primary = input.primary, k.secondary = input.secondary;
  // Without a held button both stay 0, so a mere pointer move leaves the key equal.
  if (k.primary || k.secondary) k.px = input.px, k.py = input.py;
  k.renderMode = input.renderMode;
  k.colourMode = app.ColourMode.load(std::memory_order_relaxed);
  k.listSpan = app.SampleListSpan.load(std::memory_order_relaxed);
  k.scroll = scroll;
  k.clock = input.clock;
  k.skinGeneration = app.SkinGeneration.load(std::memory_order_acquire);
  // A colour the views read but this list lacks could change without a redraw. The array's size in
  // FrameKey has to grow with the list.
  k.colours = {skin::Get(s.menuIconTransparent),
               skin::Get(s.scrollbarTransparent),
               skin::Get(s.cheatIconTransparent),
               skin::Get(s.windowFill),
               skin::Get(s.windowBorder),
               skin::Get(s.buttonFill),
               skin::Get(s.textWindow),
               skin::Get(s.textList),
               skin::Get(s.textStatus),
               skin::Get(s.selectionColour),
               s.selectionTransparency.load(std::memory_order_relaxed)};
  return k;
}

}  // namespace screens
