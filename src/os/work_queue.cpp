#include "os/work_queue.h"

#include <algorithm>

#include "os/usable_cores.h"

namespace os {

WorkQueue::WorkQueue(std::size_t depth) {
  const unsigned helpers = std::min(UsableCores(), 64u) - 1;
  depth_ = depth ? depth : 2 * std::max(1u, helpers);
  for (unsigned i = 0; i < helpers; ++i) helpers_.emplace_back([this] { Help(); });
}

WorkQueue::~WorkQueue() {
  Finish();
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (auto& h : helpers_) h.join();
}

void WorkQueue::Add(std::function<void()> job) {
  if (helpers_.empty()) return job();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return jobs_.size() < depth_; });
  jobs_.push_back(std::move(job));
  lock.unlock();
  changed_.notify_all();
}

void WorkQueue::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return jobs_.empty() && running_ == 0; });
}

void WorkQueue::Help() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // closing, nothing left
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
    }
    changed_.notify_all();
    job();
    {
      const std::lock_guard lock(mutex_);
      --running_;
    }
    changed_.notify_all();
  }
}

}  // namespace os
