// Windows: downloads are not built yet. The WinHTTP form (with the size cap,
// the stall rule and the deadline of DownloadLimits) replaces this file; until
// then every download fails and says so, and nothing is written.
#include "skindb/download.h"

namespace skindb {

int RemoveStalePartFiles(const std::string& /*folder*/, std::chrono::seconds /*minAge*/) {
  return 0;  // no download of this program leaves part files yet
}

std::int32_t DownloadToFile(const std::string& url, const std::string& path) {
  return DownloadToFile(url, path, DownloadProgress());
}

std::int32_t DownloadToFile(const std::string& url, const std::string& path,
                            const DownloadProgress& progress, std::string* error) {
  return DownloadToFile(url, path, progress, LimitsFor(kMaxDownloadBytes), error);
}

std::int32_t DownloadToFile(const std::string& url, const std::string& /*path*/,
                            const DownloadProgress& /*progress*/, const DownloadLimits& /*limits*/,
                            std::string* error) {
  if (error) *error = url + ": downloads are not available in the Windows program yet";
  return 0;
}

}  // namespace skindb
