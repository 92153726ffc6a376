#pragma once
// Test servers for the skin-database browser, both on 127.0.0.1 with a free
// port:
// - PublishedSkinDb runs the real `tavrel-skindb build` over a folder of
//   generated skins and `tavrel-skindb serve` over the result;
// - CatalogueServer serves a catalogue text the test writes (hostile ones
//   included), a screenshot and skin archives, optionally slowly, stopping
//   half-way or failing there, with cpp-httplib.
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
#include <map>
#include <memory>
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

// How an archive is sent: whole, or its first half and then held until
// Release (or the server stops), or its first half and then the connection
// closed.
enum class ArchivePace { Whole, HoldHalfway, FailHalfway };

// Serves `catalogue` as the catalogue with date stamp `date`, every
// screenshot as `screenshot` (after `delay`), and the archives given to
// ServeArchive (every other one is 404).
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
                   Pause(std::chrono::milliseconds(dateDelayMs.load()));
                   std::lock_guard lock(mutex_);
                   r.set_content(std::to_string(date_) + "\nskins.xml", "text/plain");
                 });
    server_.Get("/vantiro/skins.xml", [this](const httplib::Request&, httplib::Response& r) {
      ++catalogueDownloads;
      Pause(std::chrono::milliseconds(catalogueDelayMs.load()));
      std::lock_guard lock(mutex_);
      r.set_content(catalogue_, "text/xml");
    });
    server_.Get(R"(/vantiro/scsmall/(.*))",
                [this](const httplib::Request& q, httplib::Response& r) {
                  ++screenshotRequests;
                  Record(q.path);
                  Pause(delay_);
                  if (screenshot_.empty())
                    r.status = 404;
                  else
                    r.set_content(screenshot_, "image/png");
                });
    server_.Get(R"(/vantiro/skinzip/(.*))",
                [this](const httplib::Request& q, httplib::Response& r) { SendArchive(q, r); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CatalogueServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  // A new catalogue from now on, as a server that published again.
  void SetCatalogue(std::string catalogue, int date) {
    std::lock_guard lock(mutex_);
    catalogue_ = std::move(catalogue);
    date_ = date;
  }
  void ServeArchive(const std::string& name, std::string bytes,
                    ArchivePace pace = ArchivePace::Whole) {
    std::lock_guard lock(mutex_);
    archives_[name] = {std::move(bytes), pace};
  }
  // A held archive is sent on.
  void Release() { released_ = true; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/vantiro/"; }

  std::atomic<int> dateRequests{0}, catalogueDownloads{0}, screenshotRequests{0};
  std::atomic<int> dateDelayMs{0};       // before the date request is answered
  std::atomic<int> catalogueDelayMs{0};  // before the catalogue is answered
  std::atomic<int> archivesHeld{0};      // times an archive stopped half-way
  std::vector<std::string> Requested() {
    std::lock_guard lock(mutex_);
    return requested_;
  }

 private:
  void Record(const std::string& path) {
    std::lock_guard lock(mutex_);
    requested_.push_back(path);
  }
  // Sleeps, but not past the server's end.
  void Pause(std::chrono::milliseconds d) {
    const auto end = std::chrono::steady_clock::now() + d;
    while (!stopping_ && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  void SendArchive(const httplib::Request& q, httplib::Response& r) {
    Record(q.path);
    std::shared_ptr<const Archive> archive;
    {
      std::lock_guard lock(mutex_);
      const auto found = archives_.find(q.path.substr(q.path.rfind('/') + 1));
      if (found == archives_.end()) {
        r.status = 404;
        return;
      }
      archive = std::make_shared<const Archive>(found->second);
    }
    r.set_content_provider(
        archive->bytes.size(), "application/zip",
        [this, archive](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          const std::size_t half = archive->bytes.size() / 2;
          std::size_t end = archive->bytes.size();
          if (archive->pace != ArchivePace::Whole) {
            if (offset < half) {
              end = half;
            } else if (archive->pace == ArchivePace::FailHalfway) {
              return false;  // the connection closes in the middle of the body
            } else {
              ++archivesHeld;
              while (!released_ && !stopping_)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
              if (stopping_) return false;
            }
          }
          sink.write(archive->bytes.data() + offset, std::min(length, end - offset));
          return true;
        });
  }
  struct Archive {
    std::string bytes;
    ArchivePace pace;
  };
  std::mutex mutex_;
  std::vector<std::string> requested_;
  httplib::Server server_;
  std::string catalogue_;
  int date_;
  std::string screenshot_;
  std::chrono::milliseconds delay_;
  std::map<std::string, Archive> archives_;
  std::atomic<bool> released_{false}, stopping_{false};
  int port_ = 0;
  std::thread thread_;
};

}  // namespace test
