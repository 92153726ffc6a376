#pragma once
// `tavrel-skindb preview-worker [CLOCK]`: the child process of the preview
// service. It reads an uploaded skin archive from standard input, unpacks it
// (bounded as every archive is) into "skin" in its working folder, draws the
// skin as `tavrel render --view all` and `--view composed` do, checks it as
// `tavrel check` does, and writes the answer's JSON to standard output. It
// reads nothing but the archive and its folder and writes nothing else: the
// renderer keeps global state, so each preview gets a process of its own,
// and the unpacking runs here, under the process's limits and deadline.
//
// Exit code 0: the answer holds the findings, the six views and the
// overview; 1: the checker found errors, the answer holds the findings only;
// 2: a usage mistake or an image that could not be encoded; 3: the archive
// could not be unpacked, the answer holds {"error": why}.
#include <string>
#include <vector>

namespace skindbserver {

inline constexpr const char* kPreviewWorkerCommand = "preview-worker";

int RunPreviewWorker(const std::vector<std::string>& args);

// The names of the six views in the answer, in view order (the suffixes of
// `tavrel render --view all`).
inline constexpr const char* kPreviewViewNames[] = {"menu",  "rom",  "file",
                                                    "cheat", "misc", "actcheat"};

}  // namespace skindbserver
