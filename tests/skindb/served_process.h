#pragma once
// `tavrel-skindb serve` run as the real program on a free port, and the raw
// socket client the hostile tests talk to it with. The whole 127.0.0.0/8 is
// loopback, so clients take source addresses of their own where a
// per-address limit would otherwise apply.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test::served {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

inline long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// `tavrel-skindb serve OUT_DIR ARGS...` on a free port; its log is drained.
class Server {
 public:
  // `env` is added to the test's environment.
  Server(const std::string& outDir, std::vector<std::string> extra = {},
         std::vector<std::string> env = {}) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    std::vector<std::string> args = {TAVREL_SKINDB_PROGRAM, "serve", outDir, "--port", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && read(out_, &c, 1) == 1) line += c;
    const std::size_t colon = line.rfind(':');
    if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    drain_ = std::thread([this] {
      char buffer[4096];
      for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;) {
        std::lock_guard lock(logMutex_);
        log_.append(buffer, static_cast<std::size_t>(n));
      }
    });
  }
  ~Server() { Stop(); }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  // SIGTERM; the milliseconds until it exited (-1: not with status 0).
  long long Stop() {
    if (pid_ <= 0) return -1;
    const auto start = Clock::now();
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    const long long ms = MsSince(start);
    pid_ = 0;
    drain_.join();
    close(out_);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
  }
  // What it logged so far, after its first line.
  std::string Log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  // Resident memory in KiB.
  long RssKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
  }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
  int out_ = -1;
  std::thread drain_;
  std::mutex logMutex_;
  std::string log_;
};

// A TCP connection from `from` (any 127.x.y.z) to the server.
inline int Connect(int port, const char* from = "127.0.0.1") {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, from, &a.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ADD_FAILURE() << "bind " << from;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ADD_FAILURE() << "connect";
  return fd;
}

// Sends what it can; false once the peer has closed.
inline bool Send(int fd, const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Whether the peer closed the connection within `ms` (data before the end
// is read and dropped).
inline bool ClosedWithin(int fd, int ms) {
  const auto end = Clock::now() + milliseconds(ms);
  char buffer[65536];
  for (;;) {
    const long long left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max(left, 0LL))) > 0) {
      if (recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
    } else if (left <= 0) {
      return false;
    }
  }
}

// One response: the head and the Content-Length body ("" on a timeout or
// an early end).
inline std::string ReadResponse(int fd, int ms = 5000, bool headOnly = false) {
  std::string text;
  std::size_t head = std::string::npos, length = 0;
  const auto end = Clock::now() + milliseconds(ms);
  char buffer[65536];
  for (;;) {
    if (head == std::string::npos && (head = text.find("\r\n\r\n")) != std::string::npos) {
      const std::size_t at = text.find("Content-Length: ");
      length = at < head && !headOnly ? std::stoul(text.substr(at + 16)) : 0;
    }
    if (head != std::string::npos && text.size() >= head + 4 + length)
      return text.substr(0, head + 4 + length);
    const long long left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return {};
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

inline std::string Get(const std::string& path,
                       const std::string& extra = "Connection: close\r\n") {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// What the client sends for the date: no other header, an empty form.
inline std::string DatePost(const std::string& prefix) {
  return "POST " + prefix +
         "getskindbdate.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\n\r\n\r\n";
}

inline std::string Status(const std::string& response) {
  return response.size() >= 12 ? response.substr(9, 3) : "none";
}

// One request on its own connection from `from`: the response and its time.
inline std::string Ask(int port, const std::string& request, long long* ms = nullptr,
                       const char* from = "127.0.0.1") {
  const auto start = Clock::now();
  const int fd = Connect(port, from);
  Send(fd, request);
  std::string response = ReadResponse(fd, 5000, request.rfind("HEAD ", 0) == 0);
  if (ms) *ms = MsSince(start);
  close(fd);
  return response;
}

}  // namespace test::served
