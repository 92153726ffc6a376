#include "skindb/http_client.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "skindb/tcp_socket.h"
#include "state/app_state.h"

namespace skindb {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kBlockBytes = 500;
// How often a request that may be given up asks whether to go on.
constexpr int kAskEveryMs = 50;

// Poll in slices, asking `keepGoing` between them: 1 ready, 0 timed out, -1
// poll failed, -2 given up.
int PollAsking(tcp::Socket socket, bool write, int timeoutMs,
               const std::function<bool()>& keepGoing) {
  if (!keepGoing) return tcp::Poll(socket, write, timeoutMs);
  const auto end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    if (!keepGoing()) return -2;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    const int r =
        tcp::Poll(socket, write, static_cast<int>(std::clamp<long long>(left, 0, kAskEveryMs)));
    if (r != 0 || left <= kAskEveryMs) return r;
  }
}

bool SendAll(tcp::Socket socket, const std::string& data, int timeoutMs) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const long n = tcp::SendSome(socket, data.data() + sent, data.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 || tcp::Poll(socket, true, timeoutMs) != 1) {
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
std::string Receive(tcp::Socket socket, int firstDataMs, const std::function<bool()>& keepGoing) {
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
    const int ready = PollAsking(socket, false, waitMs, keepGoing);
    if (ready == -2) break;  // given up
    if (ready == 0) continue;
    if (ready < 0) {  // cannot wait on the connection any more: treat it as closed
      open = false;
      continue;
    }
    bool arrived = false;
    for (;;) {
      const long n = tcp::ReceiveSome(socket, block, sizeof block);
      if (n > 0) {
        arrived = true;
        const std::size_t room = kMaxResponseBytes - response.size();
        response.append(block, std::min(static_cast<std::size_t>(n), room));
        if (response.size() >= kMaxResponseBytes) return response;  // bounded: stop here
        if (static_cast<std::size_t>(n) == sizeof block) continue;
        break;
      }
      if (n != -2) open = false;  // closed by the server, or failed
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
  const tcp::Socket socket = tcp::Connect(app.serverHost, app.serverPort, [&](tcp::Socket s) {
    return PollAsking(s, true, timeout, keepGoing);
  });
  if (socket == tcp::kNoSocket) return kErrorResult;
  const bool sent = SendAll(
      socket, BuildPostRequest(app.serverHost, app.serverPath, resource, formBody), timeout);
  const std::string response = sent ? Receive(socket, timeout, keepGoing) : std::string();
  tcp::Close(socket);
  return ResponseBody(response);
}

}  // namespace skindb
