#pragma once
// The build state in OUT_DIR/.tavrel-skindb-state: what the last build of
// `tavrel-skindb build` published (ids, content hashes, file names, dates)
// and its catalogue's date stamp, so a re-run keeps every skin's id and
// redoes only skins that changed.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <string>

namespace skindbserver {

// One skin as published: its id, folder (relative to SKINS_DIR), content
// hash, the names of its screenshot and archive, and when they were made.
struct PublishedSkin {
  std::int32_t id = 0;
  std::string folder, hash, screenshot, archive;
  std::int64_t date = 0;
};

// The whole state: the catalogue's date stamp and signature, the next free
// ids, the ids of categories and the skins published.
struct State {
  std::int64_t dateStamp = 0;
  std::string signature;
  std::int32_t nextCategory = 1, nextSkin = 1;
  std::map<std::string, std::int32_t> categoryIds;  // by name
  std::map<std::string, PublishedSkin> skins;       // by folder
};

// The state in `file`; an empty state when there is none. A damaged line
// is forgotten (its skin is published again under a new id).
State LoadState(const std::filesystem::path& file);
// The state in the text of a state file.
State ParseState(std::istream& in);
// The text of the state file, in the current (escaped) format.
std::string FormatState(const State& s);

}  // namespace skindbserver
