#pragma once
// When a burst of writes to the skin's files is over. Change reports start
// (or prolong) a wait; the files' stamps must then stay the same for
// kQuiet before a reload may read them, so a file an editor is still
// writing is never read half-written, and a burst of writes (several files,
// or one file written in pieces) gives one reload. The clock is the
// caller's, so the rule is tested with made-up times.
#include <chrono>
#include <optional>
#include <vector>

#include "os/file_stamp.h"

namespace app {

class ChangeSettler {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::milliseconds;
  // Long enough for an image editor's save (write, flush, rename) to end;
  // short enough that a change shows within half a second.
  static constexpr Duration kQuiet{150};

  struct Step {
    bool reload = false;                // the files have settled: reload now
    std::optional<Duration> wakeAfter;  // otherwise look again after this
  };

  // A change was reported at `now`; `stamps` are the watched files' stamps
  // then. Returns when to look again.
  Step Changed(TimePoint now, const std::vector<os::FileStamp>& stamps);
  // The wake-up came: the stamps at `now` decide whether the files settled.
  Step Poll(TimePoint now, const std::vector<os::FileStamp>& stamps);
  bool Pending() const { return pending_; }
  void Reset() { pending_ = false; }

 private:
  Step Wait(TimePoint now) const;
  bool pending_ = false;
  TimePoint lastMove_{};  // the last change report or stamp change
  std::vector<os::FileStamp> stamps_;
};

}  // namespace app
