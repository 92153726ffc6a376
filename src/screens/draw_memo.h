#pragma once
// Remembered drawing. Most of a frame is the same work as in the frame
// before: the same texts and bars drawn at the same places over the same
// background. An operation whose written pixels depend only on its own
// parameters and on the pixels under the box it writes into is run once;
// afterwards, when the same operation finds the same pixels under its box,
// the remembered result is copied instead. The key holds every parameter
// and the pixels underneath are compared in full, so a copy is always the
// pixels the operation would have drawn.
//
// The memory is per thread (the render thread, a headless command, a test)
// and needs no lock. It is emptied when AppState.SkinGeneration moves (a new
// skin or an edit makes old entries useless) and when it grows too large.
#include <memory>
#include <string>

#include "image/canvas.h"
#include "image/display_image.h"

namespace screens {

namespace memo {
struct Entry;
// Copies the remembered result into `box` of `target` and returns null, or
// returns the entry to fill: the pixels under the box are saved in it and
// the caller draws, then calls Store. Also null when the box lies off the
// target: the operation would draw nothing.
Entry* Recall(const image::Canvas& target, image::Rect box, std::string key,
              std::shared_ptr<const void> keepAlive);
void Store(const image::Canvas& target, Entry& entry);
// True between a Recall that returned an entry and its Store: operations
// drawn as part of a remembered one are drawn directly.
bool Inside();
}  // namespace memo

// Runs `draw` (which writes only inside `box`) or copies its remembered
// result. `key` names the operation and every parameter it draws with;
// `keepAlive` holds an image the key names by address, so the address is
// not reused while the entry exists. Remembered operations inside `draw`
// are drawn directly, as part of the outer one.
template <typename Draw>
void DrawRemembered(const image::Canvas& target, image::Rect box, std::string key,
                    std::shared_ptr<const void> keepAlive, Draw draw) {
  if (memo::Inside()) return draw();
  memo::Entry* entry = memo::Recall(target, box, std::move(key), std::move(keepAlive));
  if (!entry) return;
  draw();
  memo::Store(target, *entry);
}

}  // namespace screens
