#pragma once
// Jobs handed from one thread to helpers on the other cores this process
// may use: the thread that has to do something alone (drawing, which works
// on the program's one loaded skin) hands on what can run anywhere
// (compressing, packing, writing). Add returns at once while fewer than
// `depth` jobs wait, so memory stays bounded; Finish waits until every job
// ran. On one core there is no helper and Add runs the job itself.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace os {

class WorkQueue {
 public:
  explicit WorkQueue(std::size_t depth = 0);  // 0: twice the helpers
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  void Add(std::function<void()> job);
  void Finish();

 private:
  void Help();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  std::size_t depth_ = 0, running_ = 0;
  bool closing_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace os
