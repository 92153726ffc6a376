#pragma once
// Downloads of the skin database (catalogue, screenshots, archives) with
// libcurl. The data goes to a temporary file beside the target that is
// renamed over it only when the whole transfer succeeded, so a failed or
// partial download never leaves a file a later run would trust.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "os/input_limits.h"

namespace skindb {

// A download larger than this fails.
using os::kMaxDownloadBytes;

// What ends a download besides its end: more bytes than `maxBytes`, a rate
// below `minBytesPerSecond` for `stallSeconds` in a row (a server that
// trickles or stops), and a total time of `deadlineMs`, connecting included
// (a server that keeps just above the minimum rate).
struct DownloadLimits {
  std::int64_t maxBytes = kMaxDownloadBytes;
  long minBytesPerSecond = 0;
  long stallSeconds = 0;
  long deadlineMs = 0;
};

// The limits of a download of at most `maxBytes`: below 1 KiB/s for 20 s
// ends it, and its deadline is 30 s plus the time `maxBytes` takes at
// 64 KiB/s (64 MiB: about 17.5 minutes; 16 MiB: about 4.8 minutes).
DownloadLimits LimitsFor(std::int64_t maxBytes);

// A partial download is written to TARGET + ".part-" + six letters or digits
// beside its target, and holds an exclusive flock on that file while it runs.
// RemoveStalePartFiles removes such files in `folder` that a killed download
// left: regular files (not links) of the user running the program, not
// modified for `minAge`, whose lock no live process holds. Returns how many
// were removed. DownloadToFile does it once per folder and process, with
// kStalePartAge.
inline constexpr std::chrono::seconds kStalePartAge{600};
inline constexpr const char* kPartMarker = ".part-";
inline constexpr std::size_t kPartLetters = 6;  // mkstemp's XXXXXX
int RemoveStalePartFiles(const std::string& folder, std::chrono::seconds minAge = kStalePartAge);
// True for a name of that pattern.
bool IsPartFileName(const std::string& name);

// Deletes any file at `path`, then downloads `url` (http:// or https://
// only) into it. 1 on success, 0 on any failure (the old file is gone then,
// and no partial file is left).
std::int32_t DownloadToFile(const std::string& url, const std::string& path);

// Called on the downloading thread while data arrives, and about once a
// second while none does: `done` bytes so far of `total` (0 while the size
// is not known). Returning false cancels the download, which then fails.
using DownloadProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// DownloadToFile with progress reports and cancelling; an empty `progress`
// is the plain download. Without `limits`, those of kMaxDownloadBytes. On
// failure *error (when given) is the address and why it failed: the
// server's HTTP status, libcurl's reason (no connection, a timeout, a rate
// below the minimum), the size limit, or the file that cannot be written.
std::int32_t DownloadToFile(const std::string& url, const std::string& path,
                            const DownloadProgress& progress, std::string* error = nullptr);
std::int32_t DownloadToFile(const std::string& url, const std::string& path,
                            const DownloadProgress& progress, const DownloadLimits& limits,
                            std::string* error = nullptr);

// Looks at a whole download (the temporary file's path) before it replaces
// the old file; false, with *why saying what is wrong, keeps the old file.
using DownloadCheck = std::function<bool(const std::string& downloaded, std::string* why)>;

// Downloads `url` beside `path` and renames it over `path` only when the
// whole transfer succeeded and `accept` (when given) takes it: until then
// any old file at `path` stays as it is, so a failing server, a trickle or
// a full disk never takes the last good copy. For the cached catalogue.
bool DownloadReplacing(const std::string& url, const std::string& path,
                       const DownloadProgress& progress, const DownloadCheck& accept,
                       std::string* error = nullptr);

// "http://" + serverHost + [":" + serverPort when it is not 80] + serverPath.
std::string ServerBaseUrl();

}  // namespace skindb
