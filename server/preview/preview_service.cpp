#include "server/preview/preview_service.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "server/preview/preview_child.h"
#include "server/preview/preview_folders.h"
#include "server/preview/preview_worker.h"
#include "text/json_text.h"

namespace skindbserver {

namespace {

using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kWorkerAddressBytes = 0;  // sanitizers reserve terabytes of address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr std::size_t kWorkerAddressBytes = 0;
#else
constexpr std::size_t kWorkerAddressBytes = std::size_t{2} << 30;
#endif
#else
constexpr std::size_t kWorkerAddressBytes = std::size_t{2} << 30;
#endif

unsigned UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  return sched_getaffinity(0, sizeof cores, &cores) == 0 ? static_cast<unsigned>(CPU_COUNT(&cores))
                                                         : 1;
}

// The worker's environment: none of the server's but what drawing needs
// (where the font-match cache lives, the language, sanitizer options of a
// test build), and a fixed PATH.
std::vector<std::string> WorkerEnvironment() {
  std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin"};
  for (const char* name :
       {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
        "XDG_CONFIG_DIRS", "FONTCONFIG_FILE", "FONTCONFIG_PATH", "LANG", "LC_ALL", "ASAN_OPTIONS",
        "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  return env;
}

// Tasks (threads) the user runs now. The process limit counts them all, so
// a worker's limit is this plus room for the workers' own threads.
unsigned UserTasks() {
  unsigned tasks = 0;
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  const uid_t me = ::getuid();
  while (const dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    struct stat info;
    const std::string dir = std::string("/proc/") + e->d_name;
    if (::stat(dir.c_str(), &info) != 0 || info.st_uid != me) continue;
    std::ifstream status(dir + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("Threads:", 0) == 0)
        tasks += static_cast<unsigned>(std::atoi(line.c_str() + 8));
  }
  ::closedir(proc);
  return tasks;
}

// The upload as a file in memory, for the worker's standard input; -1 when
// it cannot be made.
int MemoryFile(const std::string& bytes) {
  const int fd = ::memfd_create("preview-upload", MFD_CLOEXEC);
  if (fd < 0) return -1;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The worker's end as an answer: its JSON with 200 (rendered) or 422 (the
// checker's errors), else why there is none.
PreviewAnswer AnswerOf(ChildResult&& r) {
  switch (r.end) {
    case ChildResult::End::Exited:
      if (r.exitCode == 0) return {200, std::move(r.output)};
      if (r.exitCode == 1) return {422, std::move(r.output)};
      if (r.exitCode == 3) return {400, std::move(r.output)};
      return PreviewError(422, "the skin's images could not be encoded");
    case ChildResult::End::TimedOut:
      return PreviewError(422, "the skin took longer to draw than the " +
                                   std::to_string(kPreviewRenderTime.count()) +
                                   " s a preview may take");
    case ChildResult::End::TooMuchOutput:
      return PreviewError(422, "the preview grew larger than the service answers");
    case ChildResult::End::Crashed:
      return PreviewError(422,
                          "the skin could not be drawn within the memory and time a "
                          "preview may use");
    case ChildResult::End::Stopped: return PreviewError(503, "the server is stopping");
    case ChildResult::End::NotStarted: break;
  }
  return PreviewError(503, "no worker process could be started");
}

}  // namespace

PreviewAnswer PreviewError(unsigned status, const std::string& why) {
  return {status, "{\"error\": " + text::JsonString(why) + "}\n"};
}

PreviewService::PreviewService(PreviewLimits limits) : limits_(std::move(limits)) {
  // Two workers a core: one worker's start and end (fork, exec, loading,
  // the pipe) leave its core idle for part of every preview, which the other
  // one fills (one a core drew 0.8 times as many previews on one core as the
  // same work run as 8 processes; two, 1.06 times).
  workers_ = limits_.workers ? limits_.workers : std::clamp(2 * UsableCores(), 2U, 16U);
  // A job waits up to its deadline: four a worker is a second or so of
  // waiting at the usual tens of milliseconds a preview takes.
  queue_ = limits_.queue ? limits_.queue : 4 * workers_;
  if (limits_.tempRoot.empty()) {
    std::error_code ec;
    limits_.tempRoot = std::filesystem::temp_directory_path(ec).string();
    if (limits_.tempRoot.empty()) limits_.tempRoot = "/tmp";
  }
  // What a killed server (or worker) left: nobody holds those folders now.
  RemoveLeftoverFolders(limits_.tempRoot);
  environment_ = WorkerEnvironment();
  processes_ = UserTasks() + 64 * workers_ + 256;
  stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  for (unsigned i = 0; i < workers_; ++i) threads_.emplace_back([this] { Work(); });
}

PreviewService::~PreviewService() {
  Stop();
  if (stop_ >= 0) ::close(stop_);
}

bool PreviewService::TryAdmit(const std::string& address) {
  std::lock_guard lock(mutex_);
  if (stopping_ || arriving_ >= kPreviewArriving) return false;
  unsigned& mine = perAddress_[address];
  // One address may take more than its share only while the service is
  // less than half busy: behind a proxy or a shared address, previews still
  // come one after another, and an address that floods gets no more.
  if (mine >= kPreviewPerAddress && 2 * (arriving_ + placed_) >= Places()) {
    if (mine == 0) perAddress_.erase(address);
    return false;
  }
  ++mine;
  ++arriving_;
  return true;
}

bool PreviewService::Hold(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  if (heldBytes_ + bytes > kPreviewBodyBudget) return false;
  heldBytes_ += bytes;
  return true;
}

void PreviewService::Forget(const std::string& address) {
  const auto at = perAddress_.find(address);
  if (at != perAddress_.end() && --at->second == 0) perAddress_.erase(at);
}

void PreviewService::Release(const std::string& address, std::size_t held) {
  std::lock_guard lock(mutex_);
  if (arriving_ > 0) --arriving_;
  heldBytes_ -= std::min(heldBytes_, held);
  Forget(address);
}

void PreviewService::Submit(const std::string& address, std::string zip, std::string clock,
                            std::function<void(PreviewAnswer)> done) {
  bool stopping = false;
  {
    std::lock_guard lock(mutex_);
    stopping = stopping_;
    if (arriving_ > 0) --arriving_;
    if (!stopping_ && placed_ < Places()) {
      ++placed_;
      jobs_.push_back({address, std::move(zip), std::move(clock), std::move(done),
                       Clock::now() + kPreviewRenderTime});
      wake_.notify_one();
      return;
    }
    heldBytes_ -= std::min(heldBytes_, zip.size());
    Forget(address);
  }
  done(stopping ? PreviewError(503, "the server is stopping")
                : PreviewError(503, "the preview service is busy; try again in a moment"));
}

void PreviewService::Stop() {
  std::deque<Job> left;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
    left.swap(jobs_);
    for (const Job& job : left) {
      heldBytes_ -= std::min(heldBytes_, job.zip.size());
      Forget(job.address);
    }
    placed_ -= std::min<unsigned>(placed_, static_cast<unsigned>(left.size()));
  }
  // Workers drawing now are killed: stopping waits for no deadline.
  const std::uint64_t one = 1;
  if (stop_ >= 0 && ::write(stop_, &one, sizeof one) < 0) {
  }
  wake_.notify_all();
  for (Job& job : left) job.done(PreviewError(503, "the server is stopping"));
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void PreviewService::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    PreviewAnswer answer = Clock::now() >= job.deadline
                               ? PreviewError(503, "the preview service is busy; try again")
                               : Render(job);
    {
      std::lock_guard lock(mutex_);
      --placed_;
      heldBytes_ -= std::min(heldBytes_, job.zip.size());
      Forget(job.address);
    }
    std::string().swap(job.zip);
    job.done(std::move(answer));
  }
}

PreviewAnswer PreviewService::Render(const Job& job) const {
  const PreviewFolder folder(limits_.tempRoot);
  if (folder.path().empty()) return PreviewError(503, "no temporary folder can be made");
  const int input = MemoryFile(job.zip);
  if (input < 0) return PreviewError(503, "the upload cannot be handed to a worker");
  std::vector<std::string> args = {"tavrel-skindb", kPreviewWorkerCommand};
  if (!job.clock.empty()) args.push_back(job.clock);
  ChildLimits limits;
  limits.deadline = job.deadline;
  limits.maxOutputBytes = kMaxPreviewAnswerBytes;
  limits.cpuSeconds = static_cast<unsigned>(kPreviewRenderTime.count()) + 1;
  limits.addressBytes = kWorkerAddressBytes;
  // The largest file of an archive (the font-match cache is smaller).
  limits.fileBytes = kMaxPreviewUnpackedBytes;
  limits.processes = processes_;
  limits.inputFd = input;
  limits.stopFd = stop_;
  limits.environment = environment_;
  PreviewAnswer answer = AnswerOf(RunChild(limits_.workerProgram, args, folder.path(), limits));
  ::close(input);
  return answer;
}

}  // namespace skindbserver
