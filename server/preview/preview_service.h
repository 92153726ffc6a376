#pragma once
// The preview service behind `tavrel-skindb serve --previews`: a skin ZIP in,
// its six views, composed overview and checker findings out, as JSON. It
// keeps nothing: each archive is handed to a worker process of its own
// (preview_worker.h), which unpacks it (with the skin database's bounded
// extraction) into a private temporary folder and draws it there under the
// worker's limits and deadline; the folder is removed before the answer goes
// out, and folders left by a server that was killed are removed at start.
//
// Bounded by design: a fixed number of workers (renders at once) and a
// queue behind them (the places), in which a job waits up to its deadline;
// a body that is still arriving holds no place. What one address may hold
// is shared out: uploads of one address (arriving, queued or drawing) are
// capped at kPreviewPerAddress once the service is half busy, and arriving
// uploads in all at kPreviewArriving; the bodies held in memory are capped
// at kPreviewBodyBudget. Every other upload is answered 503 at once, before
// its body is read. Each render has a deadline and resource limits, and is
// killed when it passes them.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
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
// A body must keep up this rate after a grace time, or it is cut.
inline constexpr std::size_t kPreviewMinBodyRate = 16 * 1024;  // bytes per second
inline constexpr std::chrono::seconds kPreviewBodyGrace{2};
inline constexpr unsigned kPreviewPerAddress = 2;
inline constexpr unsigned kPreviewArriving = 64;
inline constexpr std::size_t kPreviewBodyBudget = std::size_t{128} << 20;

struct PreviewAnswer {
  unsigned status = 200;
  std::string body;  // JSON
};

struct PreviewLimits {
  unsigned workers = 0;  // 0: two per usable core, 2 to 16
  unsigned queue = 0;    // 0: four a worker
  std::string workerProgram = "/proc/self/exe";
  std::string tempRoot;  // "": $TMPDIR or /tmp
};

class PreviewService {
 public:
  explicit PreviewService(PreviewLimits limits);
  ~PreviewService();
  PreviewService(const PreviewService&) = delete;
  PreviewService& operator=(const PreviewService&) = delete;

  // Admits an upload from `address` whose body is to arrive; false when the
  // address has its share or too many are arriving (503).
  bool TryAdmit(const std::string& address);
  // Whether `bytes` more of an admitted body can be held in memory; they
  // count until the upload is released or its job done.
  bool Hold(std::size_t bytes);
  // Ends an admitted upload that did not become a job (its body was cut or
  // the client left), with the `bytes` it held.
  void Release(const std::string& address, std::size_t held);
  // Renders `zip` (an admitted upload's whole body) on a worker thread and
  // calls `done` there with the answer, or at once with 503 when every place
  // is taken; `clock` is "" (the current time) or HH:MM:SS.
  void Submit(const std::string& address, std::string zip, std::string clock,
              std::function<void(PreviewAnswer)> done);
  // Answers every waiting job 503, ends the workers and admits no more.
  void Stop();

  unsigned Workers() const { return workers_; }
  unsigned Places() const { return workers_ + queue_; }

 private:
  struct Job {
    std::string address, zip, clock;
    std::function<void(PreviewAnswer)> done;
    std::chrono::steady_clock::time_point deadline;
  };
  void Work();
  PreviewAnswer Render(const Job& job) const;
  // With mutex_ held: the upload of `address` is over.
  void Forget(const std::string& address);

  PreviewLimits limits_;
  unsigned workers_ = 1, queue_ = 2;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  unsigned arriving_ = 0;                                 // admitted uploads whose body is arriving
  unsigned placed_ = 0;                                   // queued and running jobs
  std::unordered_map<std::string, unsigned> perAddress_;  // arriving, queued or running
  std::size_t heldBytes_ = 0;                             // bodies in memory
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::vector<std::string> environment_;  // the workers'
  unsigned processes_ = 0;                // the workers' process limit
  int stop_ = -1;                         // eventfd: readable once stopping
};

// The answer of an error: {"error": why} with `status`.
PreviewAnswer PreviewError(unsigned status, const std::string& why);

}  // namespace skindbserver
