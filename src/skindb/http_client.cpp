#include "skindb/http_client.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "os/unique_fd.h"
#include "state/app_state.h"
#include "state/hex.h"

namespace skindb {

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kBlockBytes = 500;
// How often a request that may be given up asks whether to go on.
constexpr int kAskEveryMs = 50;

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool AllOf(const std::string& text, bool (*accept)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), accept);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Waits until `fd` is ready for `events` (or has hung up) or `timeoutMs` has
// passed: 1 ready, 0 timed out, -1 poll failed.
int Poll(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = poll(&p, 1, timeoutMs);
    if (r >= 0) return r > 0 ? 1 : 0;
    if (errno != EINTR) return -1;
  }
}
bool WaitFor(int fd, short events, int timeoutMs) { return Poll(fd, events, timeoutMs) == 1; }

// Poll in slices, asking `keepGoing` between them: 1 ready, 0 timed out, -1
// poll failed, -2 given up.
int PollAsking(int fd, short events, int timeoutMs, const std::function<bool()>& keepGoing) {
  if (!keepGoing) return Poll(fd, events, timeoutMs);
  const auto end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    if (!keepGoing()) return -2;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    const int r = Poll(fd, events, static_cast<int>(std::clamp<long long>(left, 0, kAskEveryMs)));
    if (r != 0 || left <= kAskEveryMs) return r;
  }
}

// Opens a TCP connection to host:port; none when none of the host's
// addresses answers. The connect itself is bounded by `timeoutMs`.
os::UniqueFd Connect(const std::string& host, int port, int timeoutMs,
                     const std::function<bool()>& keepGoing) {
  if (host.empty() || port < 1 || port > 65535) return {};
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return {};
  os::UniqueFd connection;
  for (addrinfo* a = list; a && !connection; a = a->ai_next) {
    connection.Reset(
        ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (!connection) continue;
    const int fd = connection.Get();
    bool ok = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS && PollAsking(fd, POLLOUT, timeoutMs, keepGoing) == 1) {
      int err = 0;
      socklen_t len = sizeof err;
      ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    if (!ok) connection.Reset();
  }
  freeaddrinfo(list);
  return connection;
}

bool SendAll(int fd, const std::string& data, int timeoutMs) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (errno != EINTR && !WaitFor(fd, POLLOUT, timeoutMs)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The receive loop: the limit starts at `firstDataMs`; every arrival of data
// sets it to 500 ms and restarts the timer. Only the timer ends the wait; a
// connection the server has closed is not polled again (it would report
// "readable" at once, forever), the rest of the limit is slept instead.
//
// A server that keeps sending a little at a time would restart the timer
// forever: the whole wait is also capped at the first-data limit plus the
// final silence, which no answer of a few lines comes near.
std::string Receive(int fd, int firstDataMs, const std::function<bool()>& keepGoing) {
  std::string response;
  auto start = Clock::now();
  auto limit = std::chrono::milliseconds(std::max(firstDataMs, 0));
  const auto deadline = start + limit + std::chrono::milliseconds(kIdleLimitMs);
  bool open = true;
  char block[kBlockBytes];
  for (;;) {
    const auto left = std::min(limit - (Clock::now() - start), deadline - Clock::now());
    if (left <= Clock::duration::zero()) break;
    const int waitMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    if (!open) {
      if (!keepGoing) {
        std::this_thread::sleep_for(left);
        break;
      }
      if (!keepGoing()) break;
      std::this_thread::sleep_for(
          std::min<Clock::duration>(left, std::chrono::milliseconds(kAskEveryMs)));
      continue;
    }
    const int ready = PollAsking(fd, POLLIN, waitMs, keepGoing);
    if (ready == -2) break;  // given up
    if (ready == 0) continue;
    if (ready < 0) {  // cannot wait on the connection any more: treat it as closed
      open = false;
      continue;
    }
    bool arrived = false;
    for (;;) {
      const ssize_t n = recv(fd, block, sizeof block, MSG_DONTWAIT);
      if (n > 0) {
        arrived = true;
        const std::size_t room = kMaxResponseBytes - response.size();
        response.append(block, std::min(static_cast<std::size_t>(n), room));
        if (response.size() >= kMaxResponseBytes) return response;  // bounded: stop here
        if (static_cast<std::size_t>(n) == sizeof block) continue;
        break;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) open = false;
      break;
    }
    if (arrived) {
      limit = std::chrono::milliseconds(kIdleLimitMs);
      start = Clock::now();
    }
  }
  return response;
}

}  // namespace

std::string BuildPostRequest(const std::string& host, const std::string& path,
                             const std::string& resource, const std::string& formBody) {
  std::string request;
  request += "POST " + path + resource + " HTTP/1.1" + kLineEnd;
  request += "Host: " + host + kLineEnd;
  request += "Content-Length: " + std::to_string(formBody.size()) + kLineEnd;
  request += std::string("Content-Type: application/x-www-form-urlencoded") + kLineEnd;
  request += kLineEnd;
  // The body is a line of its own: an empty body still ends with CR LF.
  request += formBody + kLineEnd;
  return request;
}

std::string HeaderValue(const std::string& headerBlock, const std::string& name,
                        const std::string& fallback) {
  std::size_t begin = 0;
  while (begin <= headerBlock.size()) {
    std::size_t end = headerBlock.find(kLineEnd, begin);
    if (end == std::string::npos) end = headerBlock.size();
    const std::string line = headerBlock.substr(begin, end - begin);
    const auto colon = line.find(':');
    if (colon != std::string::npos && TrimBlanks(line.substr(0, colon)) == name)
      return TrimBlanks(line.substr(colon + 1));
    begin = end + 2;
  }
  return fallback;
}

std::string DecodeChunked(const std::string& body) {
  std::string result;
  std::size_t pos = 0;
  for (;;) {
    const auto lineEnd = body.find(kLineEnd, pos);
    const std::string sizeLine =
        body.substr(pos, lineEnd == std::string::npos ? std::string::npos : lineEnd - pos);
    // Hexadecimal digits only, and no more than 32 bits of them (HexToInt
    // would wrap a longer line round to a small size).
    if (!AllOf(sizeLine, IsHexDigit) || sizeLine.size() > 8 || lineEnd == std::string::npos) break;
    const std::int32_t size = state::HexToInt(sizeLine);
    if (size <= 0) break;
    pos = lineEnd + 2;
    // A chunk longer than what is left keeps what did arrive: the response
    // ended early, and nothing follows it.
    if (static_cast<std::size_t>(size) >= body.size() - pos) {
      result.append(body, pos, std::string::npos);
      break;
    }
    result.append(body, pos, static_cast<std::size_t>(size));
    pos += static_cast<std::size_t>(size);
    if (body.compare(pos, 2, kLineEnd) == 0) pos += 2;
  }
  return result;
}

std::string ResponseBody(const std::string& response) {
  const auto split = response.find("\r\n\r\n");
  // No end of the headers: no body arrived.
  if (split == std::string::npos) return {};
  const std::string headers = response.substr(0, split);
  std::string body = response.substr(split + 4);
  const std::string length = HeaderValue(headers, "Content-Length", kNotFound);
  // Content-Length counts bytes; a value that is not a number is ignored.
  if (length != kNotFound && AllOf(length, IsDigit)) {
    if (length.size() < 10) body.resize(std::min(body.size(), std::stoul(length)));
    return body;
  }
  if (HeaderValue(headers, "Transfer-Encoding", kNotFound) == "chunked") return DecodeChunked(body);
  return body;
}

std::string PostRequest(const std::string& resource, const std::string& formBody) {
  return PostRequest(resource, formBody, {});
}

std::string PostRequest(const std::string& resource, const std::string& formBody,
                        const std::function<bool()>& keepGoing) {
  const state::AppState& app = state::App();
  const int timeout = app.responseTimeout;
  const os::UniqueFd connection = Connect(app.serverHost, app.serverPort, timeout, keepGoing);
  if (!connection) return kErrorResult;
  const bool sent =
      SendAll(connection.Get(),
              BuildPostRequest(app.serverHost, app.serverPath, resource, formBody), timeout);
  const std::string response = sent ? Receive(connection.Get(), timeout, keepGoing) : std::string();
  return ResponseBody(response);
}

}  // namespace skindb
