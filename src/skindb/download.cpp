#include "skindb/download.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "os/file_io.h"
#include "os/unique_fd.h"
#include "skindb/curl_library.h"
#include "state/app_state.h"

namespace skindb {

namespace {

// Shared by Transfer and its write callback for one transfer. `written` grows only by blocks
// stored whole, and `writeErrno` stays 0 unless a write failed, which is how TransferError tells a
// storage error from the size limit.
struct Sink {
  int fd = -1;
  std::int64_t maxBytes = 0;
  std::int64_t written = 0;
  bool failed = false;
  bool tooLarge = false;
  int writeErrno = 0;
};

// Returns false in every case, so a caller can record the reason and fail in one expression.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Any return value other than `total` makes curl stop. The limit is tested before writing, so a
// block that would cross it is not stored even in part: with maxBytes 100 and 90 written, 10 more
// bytes pass and 20 are refused.
std::size_t WriteToSink(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t total = size * count;
  if (sink->written + static_cast<std::int64_t>(total) > sink->maxBytes) {
    sink->failed = sink->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  std::size_t done = 0;
  // write() may take only part of the block, so the rest is offered again from `done`.
  while (done < total) {
    const ssize_t n = ::write(sink->fd, data + done, total - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink->failed = true;
      // A write that returns 0 sets no errno; ENOSPC keeps `writeErrno` non-zero so the failure is
      // still reported as a storage error.
      sink->writeErrno = n < 0 ? errno : ENOSPC;
      return 0;
    }
    done += static_cast<std::size_t>(n);
  }
  sink->written += static_cast<std::int64_t>(total);
  return total;
}

// curl passes the total first, DownloadProgress takes the bytes done first, hence the swap. The
// last two arguments count uploads and are ignored.
int ReportProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
                   curl_off_t) {
  const auto* progress = static_cast<const DownloadProgress*>(user);
  return (*progress)(downloaded, downloadTotal) ? 0 : 1;  // non-zero ends the transfer
}

bool IsHttpUrl(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Why a transfer failed, for the user: the server's HTTP status, the write
// that failed, the size limit, or libcurl's own words.
std::string TransferError(const CurlFunctions& lib, CURL* curl, CURLcode code, const Sink& sink,
                          const char* curlMessage) {
  // The sink is asked before curl's code, because a block it refused reaches curl only as a
  // general write error. CURLE_FILESIZE_EXCEEDED covers the case where curl itself applied the
  // limit.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    return "the file is larger than " + (sink.maxBytes >= (1 << 20)
                                             ? std::to_string(sink.maxBytes >> 20) + " MiB"
                                             : std::to_string(sink.maxBytes) + " bytes");
  if (sink.writeErrno != 0)
    return std::string("the download cannot be stored: ") + std::strerror(sink.writeErrno);
  if (code == CURLE_HTTP_RETURNED_ERROR) {
    long status = 0;
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return "the server answered with HTTP status " + std::to_string(status);
  }
  if (code == CURLE_ABORTED_BY_CALLBACK) return "the download was cancelled";
  if (curlMessage && *curlMessage) return curlMessage;
  return lib.easy_strerror(code);
}

// One transfer into the open file `fd`.
bool Transfer(const std::string& url, int fd, const DownloadProgress& progress,
              const DownloadLimits& limits, std::string* error) {
  const CurlFunctions* lib = Curl();
  if (!lib) return Fail(error, "libcurl, which downloads files, cannot be loaded");
  CURL* curl = lib->easy_init();
  if (!curl) return Fail(error, "libcurl cannot start a download");
  Sink sink{fd, limits.maxBytes};
  // Starts zeroed, so an empty text means curl gave no details and TransferError falls back to
  // easy_strerror.
  char curlMessage[CURL_ERROR_SIZE] = {};
  lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, curlMessage);
  lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Download checks only the first address; this holds redirects to the same two schemes.
  lib->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  lib->easy_setopt(curl, CURLOPT_FAILONERROR, 1L);  // 404 and friends are failures
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);     // called from worker threads
  lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A transfer slower than the minimum rate for long enough is given up, and
  // every transfer ends at its deadline however it goes.
  lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, limits.minBytesPerSecond));
  // libcurl takes 0 as "no limit" here and for the deadline, so values below 1 are raised to 1. A
  // DownloadLimits left at its defaults therefore gets a deadline of 1 ms, not an endless
  // transfer.
  lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, limits.stallSeconds));
  lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, limits.deadlineMs));
  // Lets curl refuse a file by its announced size; WriteToSink's count still applies when the
  // server announces none.
  lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToSink);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (progress) {
    // curl leaves progress calls off by default, so without this the callback, and with it
    // cancelling, would not run.
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
  }
  const CURLcode code = lib->easy_perform(curl);
  const bool ok = code == CURLE_OK && !sink.failed;
  // Must precede easy_cleanup, since TransferError may query the handle for the HTTP status.
  if (!ok && error) *error = TransferError(*lib, curl, code, sink, curlMessage);
  lib->easy_cleanup(curl);
  return ok;
}

// The stale part files of each folder are looked for once per process.
void RemoveStalePartsOnce(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> done;
  {
    // The mutex covers only the set, not the sweep. A folder is entered before it is swept, so a
    // second thread goes straight on without waiting.
    std::lock_guard<std::mutex> lock(mutex);
    if (!done.insert(folder).second) return;
  }
  RemoveStalePartFiles(folder);
}

// Removes `name` in the folder `dir` when it is a stale part file (see
// RemoveStalePartFiles). The lock is tried on the file itself; the name is
// unlinked only while that lock is held and still names the same file.
bool RemoveIfStale(int dir, const std::string& name, std::chrono::seconds minAge) {
  struct stat info;
  if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return false;
  const auto now = std::chrono::system_clock::now();
  const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
  if (now - modified < minAge) return false;
  // Closing the file (when `file` goes) releases the lock.
  const os::UniqueFd file(
      ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) return false;
  struct stat opened;
  return ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(file.Get(), &opened) == 0 &&
         opened.st_dev == info.st_dev && opened.st_ino == info.st_ino &&
         ::unlinkat(dir, name.c_str(), 0) == 0;
}

// DownloadToFile's work; false with *why saying what failed. With
// `removeOld` the old file goes first, whatever happens next (a folder
// stays); else it stays until the whole new one is renamed over it, and
// only when `accept` takes the new one.
bool Download(const std::string& url, const std::string& path, const DownloadProgress& progress,
              const DownloadLimits& limits, std::string* why, bool removeOld = true,
              const DownloadCheck& accept = {}) {
  if (path.empty()) return Fail(why, "no file to download into");
  struct stat info;
  if (removeOld && ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
    ::unlink(path.c_str());
  if (!IsHttpUrl(url)) return Fail(why, "only http:// and https:// addresses are downloaded");

  RemoveStalePartsOnce(os::FolderOf(path));

  std::string temp = path + kPartMarker + std::string(kPartLetters, 'X');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(why, "\"" + path + "\" cannot be written: " + std::strerror(errno));
  // Held until the file is closed (or the process ends): the sign that this
  // part file belongs to a live download.
  ::flock(fd, LOCK_EX);
  // mkstemp makes the file private; a finished download gets the usual mode.
  bool ok = Transfer(url, fd, progress, limits, why);
  if (ok && (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0))
    ok = Fail(why, "\"" + path + "\" cannot be written: " + std::strerror(errno));
  if (::close(fd) != 0 && ok)
    ok = Fail(why, "\"" + path + "\" cannot be written: " + std::strerror(errno));
  if (ok && accept) ok = accept(temp, why);
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0)
    ok = Fail(why, "\"" + path + "\" cannot be written: " + std::strerror(errno));
  if (!ok) ::unlink(temp.c_str());
  // The new name reaches the disk with the file.
  if (ok) os::SyncFolder(os::FolderOf(path));
  return ok;
}

}  // namespace

int RemoveStalePartFiles(const std::string& folder, std::chrono::seconds minAge) {
  const os::UniqueFd dir(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return 0;
  std::vector<std::string> names;
  if (DIR* listing = ::fdopendir(::dup(dir.Get()))) {
    while (const dirent* entry = ::readdir(listing))
      if (IsPartFileName(entry->d_name)) names.emplace_back(entry->d_name);
    ::closedir(listing);
  }
  int removed = 0;
  for (const std::string& name : names)
    if (RemoveIfStale(dir.Get(), name, minAge)) ++removed;
  return removed;
}

std::int32_t DownloadToFile(const std::string& url, const std::string& path,
                            const DownloadProgress& progress, const DownloadLimits& limits,
                            std::string* error) {
  std::string why;
  const bool ok = Download(url, path, progress, limits, &why);
  if (!ok && error) *error = url + ": " + why;
  return ok ? 1 : 0;
}

bool DownloadReplacing(const std::string& url, const std::string& path,
                       const DownloadProgress& progress, const DownloadCheck& accept,
                       std::string* error) {
  std::string why;
  const bool ok = Download(url, path, progress, LimitsFor(kMaxDownloadBytes), &why, false, accept);
  if (!ok && error) *error = url + ": " + why;
  return ok;
}

}  // namespace skindb
