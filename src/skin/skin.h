#pragma once
// The one loaded skin. Texts are read and written on the main thread only;
// the colours and the selection transparency are also read by the render
// thread, so they are atomics (relaxed: each is an independent value).
//
// A colour is red + green * 256 + blue * 65536 everywhere in the program.
#include <atomic>
#include <cstdint>
#include <string>

namespace skin {

using Colour = std::int32_t;

struct Skin {
  std::string name;
  std::string author;
  std::string version;
  std::string topBitmap;
  std::string bottomBitmap;
  std::string menuIconBitmap;
  std::string scrollbarBitmap;
  std::string cheatIconBitmap;
  std::atomic<Colour> menuIconTransparent{0};
  std::atomic<Colour> scrollbarTransparent{0};
  std::atomic<Colour> cheatIconTransparent{0};
  std::atomic<Colour> windowFill{0};
  std::atomic<Colour> windowBorder{0};
  std::atomic<Colour> buttonFill{0};
  std::atomic<Colour> textWindow{0};
  std::atomic<Colour> textList{0};
  std::atomic<Colour> textStatus{0};
  std::atomic<Colour> selectionColour{0};
  std::atomic<std::int32_t> selectionTransparency{0};
};

// The process's skin.
Skin& TheSkin();

// Relaxed read of one colour field, for the drawing code.
inline Colour Get(const std::atomic<Colour>& field) {
  return field.load(std::memory_order_relaxed);
}

}  // namespace skin
