#pragma once
// The build state in OUT_DIR/.tavrel-skindb-state: what the last build of
// `tavrel-skindb build` published (ids, content hashes, file names, dates)
// and its catalogue's date stamp, so a re-run keeps every skin's id and
// redoes only skins that changed.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace skindbserver {

// One skin as published: its id, folder (relative to SKINS_DIR), content
// hash, the names of its screenshot and archive, and when they were made.
struct PublishedSkin {
  std::int32_t id = 0;
  std::string folder, hash, screenshot, archive;
  std::int64_t date = 0;
  // Its files' stamps when they were hashed (skin_stamps.h; empty when
  // they were too new to be trusted), and the checker's findings then,
  // each "FILE: message".
  std::string stamps;
  std::vector<std::string> errors, warnings;
};

// A skin folder that was published once and is not now (left out, or gone):
// its id, kept for when it comes back, and for how many builds it has been
// away.
struct LeftSkin {
  std::int32_t id = 0;
  int builds = 0;
};

// Builds for which the id of a skin folder that left is kept for it.
inline constexpr int kKeepLeftIdBuilds = 50;

// The whole state: the catalogue's date stamp and signature, the next free
// ids, the ids of categories, the skins published and those that left.
struct State {
  std::int64_t dateStamp = 0;
  std::string signature;
  std::int32_t nextCategory = 1, nextSkin = 1;
  std::map<std::string, std::int32_t> categoryIds;  // by name
  std::map<std::string, PublishedSkin> skins;       // by folder
  std::map<std::string, LeftSkin> left;             // by folder
  // The program that checked the skins: findings of another are not used.
  std::string checker;
};

// A state file is small; a larger file at its name is not ours.
inline constexpr std::size_t kMaxStateBytes = 64 * 1024 * 1024;

enum class StateRead {
  Read,     // *state is the file's
  Missing,  // no file: the first build
  NotOurs,  // a file this program did not write (no header, too large, binary)
  Failed,   // the file is there but cannot be read (*why says why)
};

// Reads the state in `file` (a regular file; the caller refuses anything
// else) into *state. A damaged line is forgotten (its skin is published
// again under a new id).
StateRead LoadState(const std::filesystem::path& file, State* state, std::string* why);
// Reads the state from its text; false when the text is not a state file.
bool ParseState(std::string_view text, State* state);
// The text of the state file, in the current (escaped) format.
std::string FormatState(const State& s);

}  // namespace skindbserver
