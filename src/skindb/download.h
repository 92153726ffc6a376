#pragma once
// Downloads of the skin database (catalogue, screenshots, archives) with
// libcurl. The data goes to a temporary file beside the target that is
// renamed over it only when the whole transfer succeeded, so a failed or
// partial download never leaves a file a later run would trust.
#include <cstdint>
#include <string>

#include "os/input_limits.h"

namespace skindb {

// A download larger than this fails.
using os::kMaxDownloadBytes;

// Deletes any file at `path`, then downloads `url` (http:// or https://
// only) into it. 1 on success, 0 on any failure (the old file is gone then,
// and no partial file is left).
std::int32_t DownloadToFile(const std::string& url, const std::string& path);

// "http://" + serverHost + [":" + serverPort when it is not 80] + serverPath.
std::string ServerBaseUrl();

}  // namespace skindb
