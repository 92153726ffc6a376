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
// skin or an edit makes old entries useless) and when it grows too large,
// and entries not drawn for a while are let go (the clock's text is a new
// entry every second), so a window left open keeps a steady size.
#include <memory>
#include <string>

#include "image/canvas.h"
#include "image/display_image.h"

namespace screens {

namespace memo {
struct Entry;
// The entry named `key`, made empty when there is none. The reference stays
// valid until the next Find.
Entry& Find(const std::string& key);
// The box the entry's operation was last drawn into (before clipping), so
// an operation whose box costs work to find (a text's ink) finds it once.
const image::Rect* KnownBox(const Entry& entry);
// What the caller of Recall does next.
enum class Next {
  kNothing,       // the result was copied, or the box lies off the target
  kDraw,          // the first drawing of this key: draw, nothing is kept
  kDrawAndStore,  // the pixels under the box are saved: draw, then Store
};
// Copies the remembered result into `box` of `target` when one matches the
// pixels under it. Results are kept from a key's second drawing on, so a
// text drawn once (a clock's past second) costs no copies.
Next Recall(const image::Canvas& target, Entry& entry, image::Rect box,
            std::shared_ptr<const void> keepAlive);
void Store(const image::Canvas& target, Entry& entry);
// True between a Recall that returned kDrawAndStore and its Store:
// operations drawn as part of a remembered one are drawn directly.
bool Inside();
}  // namespace memo

// Runs `draw` (which writes only inside `box`) or copies its remembered
// result. `key` names the operation and every parameter it draws with;
// `keepAlive` holds an image the key names by address, so the address is
// not reused while the entry exists. Remembered operations inside `draw`
// are drawn directly, as part of the outer one.
template <typename Draw>
void DrawRemembered(const image::Canvas& target, image::Rect box, const std::string& key,
                    std::shared_ptr<const void> keepAlive, Draw draw) {
  if (memo::Inside()) return draw();
  memo::Entry& entry = memo::Find(key);
  const memo::Next next = memo::Recall(target, entry, box, std::move(keepAlive));
  if (next == memo::Next::kNothing) return;
  draw();
  if (next == memo::Next::kDrawAndStore) memo::Store(target, entry);
}

// As DrawRemembered, with the box found by `findBox` only the first time the
// key is drawn: the box must follow from the key alone. Nothing is drawn
// for an empty box.
template <typename FindBox, typename Draw>
void DrawRememberedInBox(const image::Canvas& target, FindBox findBox, const std::string& key,
                         Draw draw) {
  if (memo::Inside()) {
    const image::Rect box = findBox();
    if (box.width > 0 && box.height > 0) draw();
    return;
  }
  memo::Entry& entry = memo::Find(key);
  const image::Rect* known = memo::KnownBox(entry);
  const image::Rect box = known ? *known : findBox();
  if (box.width <= 0 || box.height <= 0) return;
  const memo::Next next = memo::Recall(target, entry, box, nullptr);
  if (next == memo::Next::kNothing) return;
  draw();
  if (next == memo::Next::kDrawAndStore) memo::Store(target, entry);
}

}  // namespace screens
