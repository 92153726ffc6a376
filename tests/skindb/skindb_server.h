#pragma once
// Test servers for the skin-database browser, both on 127.0.0.1 with a free
// port:
// - PublishedSkinDb runs the real `tavrel-skindb build` over a folder of
//   generated skins and `tavrel-skindb serve` over the result;
// - CatalogueServer serves a catalogue text the test writes (hostile ones
//   included) and a screenshot, optionally slowly, with cpp-httplib.
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "skin_fixture.h"

extern char** environ;

namespace test {

inline int RunProgram(const std::vector<std::string>& args, int stdoutFd = -1,
                      pid_t* pidOut = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
  if (pidOut) {
    *pidOut = pid;
    return 0;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PublishedSkinDb {
 public:
  // Publishes `skinsDir` into `outDir` and serves it.
  PublishedSkinDb(const std::string& skinsDir, const std::string& outDir) : outDir_(outDir) {
    if (RunProgram({TAVREL_SKINDB_PROGRAM, "build", skinsDir, outDir}) != 0)
      throw std::runtime_error("tavrel-skindb build failed");
    Start();
  }
  ~PublishedSkinDb() { Stop(); }
  void Start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    RunProgram({TAVREL_SKINDB_PROGRAM, "serve", outDir_, "--port", "0", "--host", "127.0.0.1"},
               fds[1], &pid_);
    close(fds[1]);
    // "tavrel-skindb: serving OUT on http://127.0.0.1:PORT/vantiro/"
    std::string line;
    char c;
    while (line.find("/vantiro/") == std::string::npos && read(fds[0], &c, 1) == 1) line += c;
    output_ = fds[0];
    const std::size_t colon = line.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("tavrel-skindb serve said: " + line);
    port_ = std::stoi(line.substr(colon + 1));
    // Keep reading its log so it never blocks on a full pipe.
    drain_ = std::thread([fd = output_] {
      char buffer[4096];
      while (read(fd, buffer, sizeof buffer) > 0) {
      }
    });
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    drain_.join();
    close(output_);
  }
  int Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/vantiro/"; }

 private:
  std::string outDir_;
  pid_t pid_ = 0;
  int port_ = 0;
  int output_ = -1;
  std::thread drain_;
};

// Serves `catalogue` as the catalogue with date stamp `date`, every
// screenshot as `screenshot` (after `delay`), and every archive from
// `archives` (a folder) when set.
class CatalogueServer {
 public:
  CatalogueServer(std::string catalogue, int date, std::string screenshot = {},
                  std::chrono::milliseconds delay = {})
      : catalogue_(std::move(catalogue)),
        date_(date),
        screenshot_(std::move(screenshot)),
        delay_(delay) {
    server_.Post("/vantiro/getskindbdate.php",
                 [this](const httplib::Request&, httplib::Response& r) {
                   ++dateRequests;
                   r.set_content(std::to_string(date_) + "\nskins.xml", "text/plain");
                 });
    server_.Get("/vantiro/skins.xml", [this](const httplib::Request&, httplib::Response& r) {
      ++catalogueDownloads;
      r.set_content(catalogue_, "text/xml");
    });
    server_.Get(R"(/vantiro/scsmall/(.*))",
                [this](const httplib::Request& q, httplib::Response& r) {
                  ++screenshotRequests;
                  Record(q.path);
                  std::this_thread::sleep_for(delay_);
                  if (screenshot_.empty())
                    r.status = 404;
                  else
                    r.set_content(screenshot_, "image/png");
                });
    server_.Get(R"(/vantiro/skinzip/(.*))",
                [this](const httplib::Request& q, httplib::Response& r) {
                  Record(q.path);
                  r.status = 404;
                });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CatalogueServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/vantiro/"; }

  std::atomic<int> dateRequests{0}, catalogueDownloads{0}, screenshotRequests{0};
  std::vector<std::string> Requested() {
    std::lock_guard lock(mutex_);
    return requested_;
  }

 private:
  void Record(const std::string& path) {
    std::lock_guard lock(mutex_);
    requested_.push_back(path);
  }
  std::mutex mutex_;
  std::vector<std::string> requested_;
  httplib::Server server_;
  std::string catalogue_;
  int date_;
  std::string screenshot_;
  std::chrono::milliseconds delay_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace test
