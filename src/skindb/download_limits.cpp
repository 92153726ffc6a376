// What every form of DownloadToFile shares: its limits, the names of its
// partial files, its shorter forms and the server's address.
#include <algorithm>
#include <string>

#include "skindb/download.h"
#include "state/app_state.h"

namespace skindb {

DownloadLimits LimitsFor(std::int64_t maxBytes) {
  DownloadLimits limits;
  limits.maxBytes = maxBytes;
  limits.minBytesPerSecond = 1024;
  limits.stallSeconds = 20;
  constexpr std::int64_t kDeadlineBytesPerSecond = std::int64_t{64} * 1024;
  limits.deadlineMs = static_cast<long>(30'000 + maxBytes * 1000 / kDeadlineBytesPerSecond);
  return limits;
}

bool IsPartFileName(const std::string& name) {
  const std::size_t at = name.rfind(kPartMarker);
  if (at == std::string::npos || at == 0) return false;
  const std::size_t letters = at + std::char_traits<char>::length(kPartMarker);
  if (name.size() != letters + kPartLetters) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(letters), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

std::int32_t DownloadToFile(const std::string& url, const std::string& path) {
  return DownloadToFile(url, path, DownloadProgress());
}

std::int32_t DownloadToFile(const std::string& url, const std::string& path,
                            const DownloadProgress& progress, std::string* error) {
  return DownloadToFile(url, path, progress, LimitsFor(kMaxDownloadBytes), error);
}

std::string ServerBaseUrl() {
  const state::AppState& app = state::App();
  std::string host = app.serverHost;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";  // IPv6 literal
  std::string url = "http://" + host;
  if (app.serverPort != 80) url += ":" + std::to_string(app.serverPort);
  return url + app.serverPath;
}

}  // namespace skindb
