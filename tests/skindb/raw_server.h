#pragma once
// A raw TCP server on 127.0.0.1 for the client's framing cases: each
// connection's request line names a case, whose scripted bytes are sent
// back (with pauses), after which the connection stays open until the client
// closes it, or is closed at once.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct ScriptStep {
  int pauseMs = 0;  // before the bytes are sent
  std::string bytes;
};

struct ServerScript {
  std::vector<ScriptStep> steps;
  bool closeAtOnce = false;  // close without answering
  bool closeAfter = false;   // close as soon as the steps are sent
};

class RawServer {
 public:
  explicit RawServer(std::map<std::string, ServerScript> scripts) : scripts_(std::move(scripts)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 64);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~RawServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    for (auto& t : handlers_) t.join();
    ::close(listener_);
  }
  int Port() const { return port_; }
  // The bytes the client sent for the case (request line included).
  std::string RequestOf(const std::string& resource) {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_[resource];
  }

 private:
  void AcceptLoop() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      if (stopping_) {
        ::close(fd);
        return;
      }
      handlers_.emplace_back([this, fd] { Handle(fd); });
    }
  }

  static std::string ReadRequest(int fd) {
    std::string in;
    char buffer[1024];
    timeval tv{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // Headers and the empty line; a POST also sends its body line's CR LF.
    auto complete = [&] {
      const auto end = in.find("\r\n\r\n");
      return end != std::string::npos && (in.rfind("GET", 0) == 0 || in.size() >= end + 6);
    };
    while (!complete()) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      in.append(buffer, static_cast<std::size_t>(n));
    }
    return in;
  }

  void Handle(int fd) {
    const std::string request = ReadRequest(fd);
    std::string resource = request.substr(0, request.find(' ', 5));
    resource = resource.substr(resource.find_last_of('/') + 1);
    ServerScript script;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_[resource] = request;
      if (scripts_.count(resource)) script = scripts_[resource];
    }
    if (!script.closeAtOnce) {
      for (const auto& step : script.steps) {
        std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
        std::size_t sent = 0;
        while (sent < step.bytes.size()) {
          const ssize_t n =
              ::send(fd, step.bytes.data() + sent, step.bytes.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) {  // the client has gone: nothing more to send
            ::close(fd);
            return;
          }
          sent += static_cast<std::size_t>(n);
        }
      }
      if (script.closeAfter) {
        ::close(fd);
        return;
      }
      // Stay open until the client has had enough (it closes after its silence).
      char sink[4096];
      timeval tv{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      while (::recv(fd, sink, sizeof sink, 0) > 0) {
      }
    }
    ::close(fd);
  }

  std::map<std::string, ServerScript> scripts_;
  std::map<std::string, std::string> requests_;
  std::mutex mutex_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::vector<std::thread> handlers_;
};

}  // namespace test
