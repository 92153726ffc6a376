// Downloads on Windows, through WinHTTP in its asynchronous mode: the
// downloading thread waits for WinHTTP's callbacks a second at a time, so it
// reports progress and can be cancelled while the server is silent, and it
// enforces the same limits as the libcurl form: the size cap, the minimum
// rate over the stall time, the deadline (connecting included). Redirects
// are followed (at most five, never from https to http); HTTP errors fail.
//
// A partial download is TARGET.part-XXXXXX beside the target, opened without
// sharing: Windows refuses to delete a file that is open that way, which is
// what keeps RemoveStalePartFiles away from a live download's file (the
// POSIX form holds a lock for the same purpose).
#include <windows.h>
// winhttp.h after windows.h: it needs its types.
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "os/entry_kind.h"
#include "os/file_io.h"
#include "os/wide_text.h"
#include "skindb/download.h"

namespace skindb {

namespace {

using Clock = std::chrono::steady_clock;

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool IsHttpUrl(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string SizeText(std::int64_t bytes) {
  return bytes >= (1 << 20) ? std::to_string(bytes >> 20) + " MiB"
                            : std::to_string(bytes) + " bytes";
}

// What WinHTTP's callback tells the downloading thread. The callback runs on
// WinHTTP's own threads; every field is read and written under `mutex`.
struct Exchange {
  std::mutex mutex;
  HANDLE wake = nullptr;    // auto-reset: set after every callback
  HANDLE closed = nullptr;  // manual-reset: the request handle is gone
  enum class Step { kWaiting, kSent, kHeaders, kRead, kFailed } step = Step::kWaiting;
  DWORD readBytes = 0;
  DWORD failure = 0;
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  // WinHTTP hands the context given to WinHttpSendRequest back as an integer.
  auto* x = reinterpret_cast<Exchange*>(context);  // NOLINT(performance-no-int-to-ptr)
  if (!x) return;
  if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
    ::SetEvent(x->closed);
    return;
  }
  {
    std::lock_guard lock(x->mutex);
    switch (status) {
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE: x->step = Exchange::Step::kSent; break;
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: x->step = Exchange::Step::kHeaders; break;
      case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        x->step = Exchange::Step::kRead;
        x->readBytes = length;
        break;
      case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        x->step = Exchange::Step::kFailed;
        x->failure = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
        break;
      default: return;
    }
  }
  ::SetEvent(x->wake);
}

std::string WinHttpErrorText(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT: return "the server did not answer in time";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "the server's name cannot be resolved";
    case ERROR_WINHTTP_CANNOT_CONNECT: return "no connection to the server";
    case ERROR_WINHTTP_CONNECTION_ERROR: return "the connection to the server was lost";
    case ERROR_WINHTTP_REDIRECT_FAILED: return "the server's redirect cannot be followed";
    case ERROR_WINHTTP_SECURE_FAILURE: return "the server's certificate is not trusted";
    default: break;
  }
  // WinHTTP's messages live in winhttp.dll, not in the system's table.
  wchar_t* buffer = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
      ::GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = n ? os::Narrow(std::wstring_view(buffer, n)) : os::WindowsErrorText(code);
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return text;
}

class Handle {
 public:
  explicit Handle(HINTERNET h = nullptr) : h_(h) {}
  ~Handle() {
    if (h_) ::WinHttpCloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return h_; }

 private:
  HINTERNET h_;
};

// One transfer into the open file `file`.
bool Transfer(const std::string& url, HANDLE file, const DownloadProgress& progress,
              const DownloadLimits& limits, std::string* why) {
  const std::wstring wideUrl = os::Widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
  if (!::WinHttpCrackUrl(wideUrl.c_str(), 0, 0, &parts))
    return Fail(why, "the address cannot be read");
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  Handle session(::WinHttpOpen(L"Tavrel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
  if (!session.get()) return Fail(why, "WinHTTP cannot start a download");
  Handle connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection.get()) return Fail(why, WinHttpErrorText(::GetLastError()));

  Exchange x;
  x.wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  x.closed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HINTERNET request =
      ::WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                           WINHTTP_DEFAULT_ACCEPT_TYPES,
                           parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
  if (!request) {
    ::CloseHandle(x.wake);
    ::CloseHandle(x.closed);
    return Fail(why, WinHttpErrorText(::GetLastError()));
  }
  DWORD redirects = 5;
  ::WinHttpSetOption(request, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                     sizeof redirects);
  // Connecting may take 30 s; the stall rule and the deadline below govern
  // the rest, so WinHTTP's own waits are only a backstop.
  const int stallMs = static_cast<int>(std::max(1L, limits.stallSeconds) * 1000);
  ::WinHttpSetTimeouts(request, 30'000, 30'000, stallMs + 5'000, stallMs + 5'000);
  ::WinHttpSetStatusCallback(request, OnStatus, WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0);

  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(std::max(1L, limits.deadlineMs));
  auto windowStart = start;
  std::int64_t windowBytes = 0, done = 0, total = 0;
  std::vector<std::uint8_t> buffer(64 * 1024);
  std::string failure;
  bool finished = false;

  if (!::WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                            0, reinterpret_cast<DWORD_PTR>(&x)))
    failure = WinHttpErrorText(::GetLastError());
  while (failure.empty() && !finished) {
    const bool woke = ::WaitForSingleObject(x.wake, 1000) == WAIT_OBJECT_0;
    const auto now = Clock::now();
    if (now >= deadline) {
      failure = "the download took longer than " + std::to_string(limits.deadlineMs / 1000) + " s";
      break;
    }
    if (now - windowStart >= std::chrono::seconds(std::max(1L, limits.stallSeconds))) {
      if (windowBytes <
          std::max(1L, limits.minBytesPerSecond) * std::max(1L, limits.stallSeconds)) {
        failure = "the download was slower than " +
                  std::to_string(std::max(1L, limits.minBytesPerSecond)) + " bytes a second for " +
                  std::to_string(std::max(1L, limits.stallSeconds)) + " s";
        break;
      }
      windowStart = now;
      windowBytes = 0;
    }
    if (!woke) {
      if (progress && !progress(done, total)) failure = "the download was cancelled";
      continue;
    }
    Exchange::Step step;
    DWORD readBytes = 0, error = 0;
    {
      std::lock_guard lock(x.mutex);
      step = x.step;
      readBytes = x.readBytes;
      error = x.failure;
      x.step = Exchange::Step::kWaiting;
    }
    switch (step) {
      case Exchange::Step::kWaiting: break;
      case Exchange::Step::kFailed: failure = WinHttpErrorText(error); break;
      case Exchange::Step::kSent:
        if (!::WinHttpReceiveResponse(request, nullptr))
          failure = WinHttpErrorText(::GetLastError());
        break;
      case Exchange::Step::kHeaders: {
        DWORD status = 0, size = sizeof status;
        ::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                              WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                              WINHTTP_NO_HEADER_INDEX);
        if (status >= 400) {
          failure = "the server answered with HTTP status " + std::to_string(status);
          break;
        }
        wchar_t length[32] = {};
        size = sizeof length;
        if (::WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH,
                                  WINHTTP_HEADER_NAME_BY_INDEX, length, &size,
                                  WINHTTP_NO_HEADER_INDEX))
          total = _wtoi64(length);
        if (total > limits.maxBytes) {
          failure = "the file is larger than " + SizeText(limits.maxBytes);
          break;
        }
        if (!::WinHttpReadData(request, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr))
          failure = WinHttpErrorText(::GetLastError());
        break;
      }
      case Exchange::Step::kRead: {
        if (readBytes == 0) {
          finished = true;
          break;
        }
        if (done + readBytes > limits.maxBytes) {
          failure = "the file is larger than " + SizeText(limits.maxBytes);
          break;
        }
        DWORD written = 0;
        if (!::WriteFile(file, buffer.data(), readBytes, &written, nullptr) ||
            written != readBytes) {
          failure = "the download cannot be stored: " + os::WindowsErrorText(::GetLastError());
          break;
        }
        done += readBytes;
        windowBytes += readBytes;
        if (progress && !progress(done, total)) {
          failure = "the download was cancelled";
          break;
        }
        if (!::WinHttpReadData(request, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr))
          failure = WinHttpErrorText(::GetLastError());
        break;
      }
    }
  }
  // The callback may still run until WinHTTP says the handle is gone.
  ::WinHttpCloseHandle(request);
  ::WaitForSingleObject(x.closed, 10'000);
  ::CloseHandle(x.wake);
  ::CloseHandle(x.closed);
  return failure.empty() || Fail(why, failure);
}

// The stale part files of each folder are looked for once per process.
void RemoveStalePartsOnce(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> done;
  {
    std::lock_guard lock(mutex);
    if (!done.insert(folder).second) return;
  }
  RemoveStalePartFiles(folder);
}

// DownloadToFile's work; false with *why saying what failed. With
// `removeOld` the old file goes first, whatever happens next (a folder
// stays); else it stays until the whole new one is moved over it, and only
// when `accept` takes the new one.
bool Download(const std::string& url, const std::string& path, const DownloadProgress& progress,
              const DownloadLimits& limits, std::string* why, bool removeOld = true,
              const DownloadCheck& accept = {}) {
  if (path.empty()) return Fail(why, "no file to download into");
  const os::EntryKind kind = os::KindOfEntry(path);
  if (removeOld && kind != os::EntryKind::kMissing && kind != os::EntryKind::kFolder)
    ::DeleteFileW(os::Widen(path).c_str());
  if (!IsHttpUrl(url)) return Fail(why, "only http:// and https:// addresses are downloaded");
  RemoveStalePartsOnce(os::FolderOf(path));

  static thread_local std::mt19937 rng{std::random_device{}()};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    std::string letters;
    for (std::size_t i = 0; i < kPartLetters; ++i) letters += kChars[rng() % (sizeof kChars - 1)];
    temp = path + kPartMarker + letters;
    file = ::CreateFileW(os::Widen(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE)
    return Fail(why,
                "\"" + path + "\" cannot be written: " + os::WindowsErrorText(::GetLastError()));
  bool ok = Transfer(url, file, progress, limits, why);
  if (ok && !::FlushFileBuffers(file))
    ok = Fail(why, "\"" + path + "\" cannot be written: " + os::WindowsErrorText(::GetLastError()));
  ::CloseHandle(file);
  // Checked once closed: the part file is opened with no sharing.
  if (ok && accept) ok = accept(temp, why);
  if (ok && !::MoveFileExW(os::Widen(temp).c_str(), os::Widen(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    ok = Fail(why, "\"" + path + "\" cannot be written: " + os::WindowsErrorText(::GetLastError()));
  if (!ok) ::DeleteFileW(os::Widen(temp).c_str());
  // The new name reaches the disk with the file.
  if (ok) os::SyncFolder(os::FolderOf(path));
  return ok;
}

}  // namespace

int RemoveStalePartFiles(const std::string& folder, std::chrono::seconds minAge) {
  const std::string base = folder.empty() ? std::string(".\\") : folder;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(os::Widen(base + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FILETIME nowFile{};
  ::GetSystemTimeAsFileTime(&nowFile);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  const std::int64_t oldest = ticks(nowFile) - minAge.count() * 10'000'000;
  int removed = 0;
  do {
    const std::string name = os::Narrow(found.cFileName);
    if (!IsPartFileName(name)) continue;
    // Regular files only, never a link; a file still open for a live
    // download cannot be deleted, so it stays.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    if (ticks(found.ftLastWriteTime) > oldest) continue;
    if (::DeleteFileW(os::Widen(base + name).c_str())) ++removed;
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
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
