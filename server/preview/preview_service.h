#pragma once
// The preview service behind `tavrel-skindb serve --previews`: a skin ZIP in,
// its six views, composed overview and checker findings out, as JSON. It
// keeps nothing: each archive is unpacked (with the skin database's safe
// extraction) into a private temporary folder, drawn there by a worker
// process of its own (preview_worker.h) and the folder removed before the
// answer goes out.
//
// Bounded by design: a fixed number of workers (renders at once), a small
// queue behind them; an upload is admitted only while a place is free, so at
// most workers + queue uploads are held in memory and every other one is
// answered 503 at once, before its body is read. Each render has a deadline
// and resource limits, and is killed when it passes them.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace skindbserver {

inline constexpr std::size_t kMaxPreviewUploadBytes = std::size_t{8} << 20;
inline constexpr std::uint64_t kMaxPreviewUnpackedBytes = std::uint64_t{64} << 20;
inline constexpr std::size_t kMaxPreviewAnswerBytes = std::size_t{16} << 20;
// The whole body must arrive within this time after the head.
inline constexpr std::chrono::seconds kPreviewUploadTime{10};
// An admitted archive's answer (waiting for a worker included) is due within
// this time after its body arrived.
inline constexpr std::chrono::seconds kPreviewRenderTime{10};

struct PreviewAnswer {
  unsigned status = 200;
  std::string body;  // JSON
};

struct PreviewLimits {
  unsigned workers = 0;  // 0: one per usable core, 1 to 8
  unsigned queue = 0;    // 0: twice the workers
  std::string workerProgram = "/proc/self/exe";
  std::string tempRoot;  // "": $TMPDIR or /tmp
};

class PreviewService {
 public:
  explicit PreviewService(PreviewLimits limits);
  ~PreviewService();
  PreviewService(const PreviewService&) = delete;
  PreviewService& operator=(const PreviewService&) = delete;

  // Takes a place for an upload; false when every place is taken (503).
  bool TryAdmit();
  // Gives back an admitted upload's place that did not become a job.
  void Release();
  // Renders `zip` (an admitted upload, its place passed on) on a worker
  // thread and calls `done` there with the answer; `clock` is "" (the
  // current time) or HH:MM:SS.
  void Submit(std::string zip, std::string clock, std::function<void(PreviewAnswer)> done);
  // Answers every waiting job 503, ends the workers and admits no more.
  void Stop();

  unsigned Workers() const { return workers_; }
  unsigned Places() const { return workers_ + queue_; }

 private:
  struct Job {
    std::string zip, clock;
    std::function<void(PreviewAnswer)> done;
    std::chrono::steady_clock::time_point deadline;
  };
  void Work();
  PreviewAnswer Render(const Job& job) const;

  PreviewLimits limits_;
  unsigned workers_ = 1, queue_ = 2;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  unsigned taken_ = 0;  // admitted uploads, queued and running jobs
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The answer of an error: {"error": why} with `status`.
PreviewAnswer PreviewError(unsigned status, const std::string& why);

}  // namespace skindbserver
