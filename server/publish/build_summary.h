#pragma once
// What `tavrel-skindb build` tells its user: while it works, on a terminal
// only, one line rewritten after each skin ("3 of 12 skins done"); at the
// end the summary, the counts first, then a line for every skin left out,
// published in spite of errors, or warned about.
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "server/publish/publish.h"

namespace skindbserver {

// How the build's messages on standard error begin: "tavrel-skindb build: ".
inline constexpr const char* kBuildWho = "tavrel-skindb build";

class BuildProgress {
 public:
  // Shown when standard error is a terminal; a pipe or file gets nothing,
  // so logs hold no half-rewritten lines.
  explicit BuildProgress(std::size_t total);
  BuildProgress(const BuildProgress&) = delete;
  BuildProgress& operator=(const BuildProgress&) = delete;
  // Clears the line, so what follows starts on a clean one.
  ~BuildProgress();

  void SkinDone(std::string_view folder);

 private:
  void Show(std::string_view last);

  std::size_t total_, done_ = 0;
  bool shown_;
};

// The summary, as lines on `out`:
//   "tavrel-skindb build: 3 skins published (1 redone, 2 left out), ..."
//   "left out: FOLDER: FILE: why"   "error: FOLDER: FILE: what"
//   "warning: FOLDER: FILE: what"
//   "tavrel-skindb build: gallery: 12 files written, 0 removed"
// Names are printed as TerminalText shows them.
void PrintBuildSummary(const BuildSummary& summary, std::FILE* out);

}  // namespace skindbserver
