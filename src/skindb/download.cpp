#include "skindb/download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "os/file_io.h"
#include "skindb/curl_library.h"
#include "state/app_state.h"

namespace skindb {

namespace {

struct Sink {
  int fd = -1;
  std::int64_t written = 0;
  bool failed = false;
};

std::size_t WriteToSink(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t total = size * count;
  if (sink->written + static_cast<std::int64_t>(total) > kMaxDownloadBytes) {
    sink->failed = true;
    return 0;  // curl ends the transfer with a write error
  }
  std::size_t done = 0;
  while (done < total) {
    const ssize_t n = ::write(sink->fd, data + done, total - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink->failed = true;
      return 0;
    }
    done += static_cast<std::size_t>(n);
  }
  sink->written += static_cast<std::int64_t>(total);
  return total;
}

int ReportProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
                   curl_off_t) {
  const auto* progress = static_cast<const DownloadProgress*>(user);
  return (*progress)(downloaded, downloadTotal) ? 0 : 1;  // non-zero ends the transfer
}

bool IsHttpUrl(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// One transfer into the open file `fd`.
bool Transfer(const std::string& url, int fd, const DownloadProgress& progress) {
  const CurlFunctions* lib = Curl();
  if (!lib) return false;
  CURL* curl = lib->easy_init();
  if (!curl) return false;
  Sink sink{fd};
  lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  lib->easy_setopt(curl, CURLOPT_FAILONERROR, 1L);  // 404 and friends are failures
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);     // called from worker threads
  lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A transfer that stalls below 1 byte/s for a minute is given up.
  lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxDownloadBytes));
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToSink);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (progress) {
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
  }
  const CURLcode code = lib->easy_perform(curl);
  lib->easy_cleanup(curl);
  return code == CURLE_OK && !sink.failed;
}

}  // namespace

std::int32_t DownloadToFile(const std::string& url, const std::string& path) {
  return DownloadToFile(url, path, DownloadProgress());
}

std::int32_t DownloadToFile(const std::string& url, const std::string& path,
                            const DownloadProgress& progress) {
  if (path.empty()) return 0;
  // The old file goes first, whatever happens next; a folder stays.
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) ::unlink(path.c_str());
  if (!IsHttpUrl(url)) return 0;

  std::string temp = path + ".part-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return 0;
  // mkstemp makes the file private; a finished download gets the usual mode.
  bool ok = Transfer(url, fd, progress) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok ? 1 : 0;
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
