#pragma once
// Downloads of the skin database (catalogue, screenshots, archives) with
// libcurl. The data goes to a temporary file beside the target that is
// renamed over it only when the whole transfer succeeded, so a failed or
// partial download never leaves a file a later run would trust.
#include <cstdint>
#include <functional>
#include <string>

#include "os/input_limits.h"

namespace skindb {

// A download larger than this fails.
using os::kMaxDownloadBytes;

// Deletes any file at `path`, then downloads `url` (http:// or https://
// only) into it. 1 on success, 0 on any failure (the old file is gone then,
// and no partial file is left).
std::int32_t DownloadToFile(const std::string& url, const std::string& path);

// Called on the downloading thread while data arrives, and about once a
// second while none does: `done` bytes so far of `total` (0 while the size
// is not known). Returning false cancels the download, which then fails.
using DownloadProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// DownloadToFile with progress reports and cancelling; an empty `progress`
// is the plain download.
std::int32_t DownloadToFile(const std::string& url, const std::string& path,
                            const DownloadProgress& progress);

// "http://" + serverHost + [":" + serverPort when it is not 80] + serverPath.
std::string ServerBaseUrl();

}  // namespace skindb
