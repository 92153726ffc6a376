#include "screens/draw_memo.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "state/app_state.h"

namespace screens {

namespace memo {

// One operation's results over the backgrounds it was last drawn on. A few
// variants: the same text is drawn twice at one place in some views (once
// under a dialog, once over it), and a bar's row is sometimes hovered.
struct Variant {
  image::Rect box;  // clipped to the target
  int targetWidth = 0, targetHeight = 0;
  std::vector<std::uint32_t> before, after;  // box.width * box.height
};
struct Entry {
  std::shared_ptr<const void> keepAlive;
  std::array<Variant, 3> variants;
  int next = 0;  // the variant a new background replaces
  Variant* filling = nullptr;
  image::Rect box;  // the box last drawn into, before clipping
  bool boxKnown = false;
  bool drawnBefore = false;   // results are kept from the second drawing on
  std::uint64_t lastUse = 0;  // Memory::uses when last found
};

}  // namespace memo

namespace {

// A frame draws a few dozen operations; scrolling and hovering add a few
// variants of each. Past this many the memory starts again from empty.
constexpr std::size_t kMaxEntries = 512;
// An entry not drawn between two looks this far apart is let go: a frame
// draws its entries many times a second, a clock's text of a past second
// never again.
constexpr auto kSweepEvery = std::chrono::seconds(10);

struct Memory {
  std::uint32_t generation = 0;
  std::unordered_map<std::string, memo::Entry> entries;
  std::uint64_t uses = 0;  // entries found so far
  std::uint64_t usesAtSweep = 0;
  std::chrono::steady_clock::time_point lastSweep = std::chrono::steady_clock::now();
};

// Looked at when an entry is added (never on the path of a remembered
// copy): lets go of the entries not found since the look before.
void SweepUnused(Memory& memory) {
  const auto now = std::chrono::steady_clock::now();
  if (now - memory.lastSweep < kSweepEvery) return;
  std::erase_if(memory.entries,
                [&](const auto& kv) { return kv.second.lastUse <= memory.usesAtSweep; });
  memory.usesAtSweep = memory.uses;
  memory.lastSweep = now;
}

thread_local bool inside = false;

Memory& ThreadMemory() {
  thread_local Memory memory;
  const std::uint32_t now = state::App().SkinGeneration.load(std::memory_order_acquire);
  if (memory.generation != now || memory.entries.size() >= kMaxEntries) {
    memory.entries.clear();
    memory.generation = now;
  }
  return memory;
}

// A text's rows are short (some 20 to 130 pixels): they are compared and
// copied in place, 16 bytes a step, where a library call per row costs
// more than the work. Wide rows (a bar's) go to the library, whose copy
// and compare use the widest vectors the CPU has.
constexpr int kInlineRow = 128;
using Block = std::uint32_t __attribute__((vector_size(16)));

inline bool RowEqual(const std::uint32_t* a, const std::uint32_t* b, int n) {
  if (n > kInlineRow) return std::memcmp(a, b, static_cast<std::size_t>(n) * 4) == 0;
  Block diff = {0, 0, 0, 0};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Block x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    diff |= x ^ y;
  }
  std::uint32_t rest = diff[0] | diff[1] | diff[2] | diff[3];
  for (; i < n; ++i) rest |= a[i] ^ b[i];
  return rest == 0;
}

inline void RowCopy(std::uint32_t* to, const std::uint32_t* from, int n) {
  if (n > kInlineRow) {
    std::memcpy(to, from, static_cast<std::size_t>(n) * 4);
    return;
  }
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Block x;
    std::memcpy(&x, from + i, sizeof x);
    std::memcpy(to + i, &x, sizeof x);
  }
  for (; i < n; ++i) to[i] = from[i];
}

// Copies the box's pixels out of the target (into) or into it (out of).
void CopyOut(const image::Canvas& t, const image::Rect& b, std::uint32_t* to) {
  for (int row = 0; row < b.height; ++row, to += b.width)
    RowCopy(to, t.Row(b.y + row) + b.x, b.width);
}
void CopyIn(const image::Canvas& t, const image::Rect& b, const std::uint32_t* from) {
  for (int row = 0; row < b.height; ++row, from += b.width)
    RowCopy(t.Row(b.y + row) + b.x, from, b.width);
}
bool SameAsTarget(const image::Canvas& t, const image::Rect& b, const std::uint32_t* p) {
  for (int row = 0; row < b.height; ++row, p += b.width)
    if (!RowEqual(t.Row(b.y + row) + b.x, p, b.width)) return false;
  return true;
}

}  // namespace

namespace memo {

Entry& Find(const std::string& key) {
  Memory& memory = ThreadMemory();
  auto it = memory.entries.find(key);
  if (it == memory.entries.end()) {
    SweepUnused(memory);
    it = memory.entries.try_emplace(key).first;
  }
  it->second.lastUse = ++memory.uses;
  return it->second;
}

const image::Rect* KnownBox(const Entry& entry) { return entry.boxKnown ? &entry.box : nullptr; }

Next Recall(const image::Canvas& target, Entry& e, image::Rect box,
            std::shared_ptr<const void> keepAlive) {
  e.box = box;
  e.boxKnown = true;
  // Clip the box to the target.
  const int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
  const int x1 = std::min(box.x + box.width, target.width);
  const int y1 = std::min(box.y + box.height, target.height);
  if (!target.pixels || x0 >= x1 || y0 >= y1) return Next::kNothing;
  if (!e.drawnBefore) {
    e.drawnBefore = true;
    return Next::kDraw;
  }
  const image::Rect b{x0, y0, x1 - x0, y1 - y0};

  for (Variant& v : e.variants) {
    const bool sameShape = v.box.x == b.x && v.box.y == b.y && v.box.width == b.width &&
                           v.box.height == b.height && v.targetWidth == target.width &&
                           v.targetHeight == target.height && !v.after.empty();
    if (sameShape && SameAsTarget(target, b, v.before.data())) {
      CopyIn(target, b, v.after.data());
      return Next::kNothing;
    }
  }
  Variant& v = e.variants[static_cast<std::size_t>(e.next)];
  e.next = (e.next + 1) % static_cast<int>(e.variants.size());
  v.box = b;
  v.targetWidth = target.width, v.targetHeight = target.height;
  v.before.resize(static_cast<std::size_t>(b.width) * b.height);
  v.after.clear();
  CopyOut(target, b, v.before.data());
  e.keepAlive = std::move(keepAlive);
  e.filling = &v;
  inside = true;
  return Next::kDrawAndStore;
}

void Store(const image::Canvas& target, Entry& e) {
  inside = false;
  Variant& v = *e.filling;
  v.after.resize(v.before.size());
  CopyOut(target, v.box, v.after.data());
}

bool Inside() { return inside; }

}  // namespace memo

}  // namespace screens
