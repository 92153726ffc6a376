#include "skindb/http_client.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "state/app_state.h"

namespace skindb {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kBlockBytes = 500;
// How often a request that may be given up asks whether to go on.
constexpr int kAskEveryMs = 50;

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

// Opens a TCP connection to host:port; -1 when none of the host's addresses
// answers. The connect itself is bounded by `timeoutMs`.
int Connect(const std::string& host, int port, int timeoutMs,
            const std::function<bool()>& keepGoing) {
  if (host.empty() || port < 1 || port > 65535) return -1;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    bool ok = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS && PollAsking(fd, POLLOUT, timeoutMs, keepGoing) == 1) {
      int err = 0;
      socklen_t len = sizeof err;
      ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    if (!ok) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(list);
  return fd;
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
    if (ready < 0) {  // cannot wait on the socket any more: treat it as closed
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

std::string PostRequest(const std::string& resource, const std::string& formBody) {
  return PostRequest(resource, formBody, {});
}

std::string PostRequest(const std::string& resource, const std::string& formBody,
                        const std::function<bool()>& keepGoing) {
  const state::AppState& app = state::App();
  const int timeout = app.responseTimeout;
  const int fd = Connect(app.serverHost, app.serverPort, timeout, keepGoing);
  if (fd < 0) return kErrorResult;
  const bool sent =
      SendAll(fd, BuildPostRequest(app.serverHost, app.serverPath, resource, formBody), timeout);
  const std::string response = sent ? Receive(fd, timeout, keepGoing) : std::string();
  close(fd);
  return ResponseBody(response);
}

}  // namespace skindb
