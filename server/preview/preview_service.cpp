#include "server/preview/preview_service.h"

#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "server/preview/preview_child.h"
#include "server/preview/preview_worker.h"
#include "skin/skin_folder.h"
#include "skindb/zip_archive.h"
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

// A folder only this user can enter, removed with everything in it when the
// object goes. Empty path() when it cannot be made.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& root) {
    std::error_code ec;
    std::string base = root.empty() ? std::filesystem::temp_directory_path(ec).string() : root;
    if (base.empty()) base = "/tmp";
    std::string pattern = base + "/tavrel-preview-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;  // mkdtemp makes it 0700
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wbx");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The worker's end as an answer: its JSON with 200 (rendered) or 422 (the
// checker's errors), else why there is none.
PreviewAnswer AnswerOf(ChildResult&& r) {
  switch (r.end) {
    case ChildResult::End::Exited:
      if (r.exitCode == 0) return {200, std::move(r.output)};
      if (r.exitCode == 1) return {422, std::move(r.output)};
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
    case ChildResult::End::NotStarted: break;
  }
  return PreviewError(503, "no worker process could be started");
}

}  // namespace

PreviewAnswer PreviewError(unsigned status, const std::string& why) {
  return {status, "{\"error\": " + text::JsonString(why) + "}\n"};
}

PreviewService::PreviewService(PreviewLimits limits) : limits_(std::move(limits)) {
  workers_ = limits_.workers ? limits_.workers : std::clamp(UsableCores(), 1U, 8U);
  queue_ = limits_.queue ? limits_.queue : 2 * workers_;
  for (unsigned i = 0; i < workers_; ++i) threads_.emplace_back([this] { Work(); });
}

PreviewService::~PreviewService() { Stop(); }

bool PreviewService::TryAdmit() {
  std::lock_guard lock(mutex_);
  if (stopping_ || taken_ >= workers_ + queue_) return false;
  ++taken_;
  return true;
}

void PreviewService::Release() {
  std::lock_guard lock(mutex_);
  if (taken_ > 0) --taken_;
}

void PreviewService::Submit(std::string zip, std::string clock,
                            std::function<void(PreviewAnswer)> done) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      jobs_.push_back(
          {std::move(zip), std::move(clock), std::move(done), Clock::now() + kPreviewRenderTime});
      wake_.notify_one();
      return;
    }
    if (taken_ > 0) --taken_;
  }
  done(PreviewError(503, "the server is stopping"));
}

void PreviewService::Stop() {
  std::deque<Job> left;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
    left.swap(jobs_);
    taken_ -= std::min<unsigned>(taken_, static_cast<unsigned>(left.size()));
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
    job.done(std::move(answer));
    Release();
  }
}

PreviewAnswer PreviewService::Render(const Job& job) const {
  const PrivateFolder folder(limits_.tempRoot);
  if (folder.path().empty()) return PreviewError(503, "no temporary folder can be made");
  const std::string zip = folder.path() + "/upload.zip";
  const std::string skin = folder.path() + "/skin";
  if (!WriteFile(zip, job.zip)) return PreviewError(503, "the upload cannot be stored");
  std::string why;
  if (!skindb::UnpackArchive(zip, skin, &why, kMaxPreviewUnpackedBytes)) {
    // The reason names the temporary file: only the reason is the client's.
    if (why.compare(0, zip.size() + 2, zip + ": ") == 0) why.erase(0, zip.size() + 2);
    return PreviewError(400, "the upload is not a skin archive that can be unpacked: " + why);
  }
  // Without a skin.xml the checker says so, as `tavrel check` does.
  std::string xml = skin::SkinXmlInFolder(skin);
  if (xml.empty()) xml = skin + "/skin.xml";
  std::vector<std::string> args = {"tavrel-skindb", kPreviewWorkerCommand, xml};
  if (!job.clock.empty()) args.push_back(job.clock);
  ChildLimits limits;
  limits.deadline = job.deadline;
  limits.maxOutputBytes = kMaxPreviewAnswerBytes;
  limits.cpuSeconds = static_cast<unsigned>(kPreviewRenderTime.count()) + 1;
  limits.addressBytes = kWorkerAddressBytes;
  limits.fileBytes = std::size_t{1} << 20;  // the font-match cache at most
  return AnswerOf(RunChild(limits_.workerProgram, args, folder.path(), limits));
}

}  // namespace skindbserver
