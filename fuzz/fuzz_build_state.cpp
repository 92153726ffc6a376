// The build's state file, on arbitrary text: read, written back and read
// again, the state must be the same (odd folder names and damaged lines
// included), so a re-run never shifts a skin's id or files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/publish/build_state.h"

namespace {

bool Same(const skindbserver::State& a, const skindbserver::State& b) {
  if (a.dateStamp != b.dateStamp || a.signature != b.signature ||
      a.nextCategory != b.nextCategory || a.nextSkin != b.nextSkin ||
      a.categoryIds != b.categoryIds || a.skins.size() != b.skins.size() ||
      a.left.size() != b.left.size())
    return false;
  for (auto i = a.left.begin(), j = b.left.begin(); i != a.left.end(); ++i, ++j)
    if (i->first != j->first || i->second.id != j->second.id ||
        i->second.builds != j->second.builds)
      return false;
  for (auto i = a.skins.begin(), j = b.skins.begin(); i != a.skins.end(); ++i, ++j) {
    const auto &p = i->second, &q = j->second;
    if (i->first != j->first || p.id != q.id || p.folder != q.folder || p.hash != q.hash ||
        p.screenshot != q.screenshot || p.archive != q.archive || p.date != q.date)
      return false;
  }
  return true;
}

// A text that is not a state file reads as the empty state.
skindbserver::State Parse(const std::string& text) {
  skindbserver::State state;
  skindbserver::ParseState(text, &state);
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const skindbserver::State read = Parse(std::string(reinterpret_cast<const char*>(data), size));
  const std::string written = skindbserver::FormatState(read);
  if (!Same(read, Parse(written))) std::abort();
  // One line a record: nothing a name holds starts a line of its own.
  for (const auto& [folder, skin] : read.skins)
    if (skin.folder != folder) std::abort();
  return 0;
}
