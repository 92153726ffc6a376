#pragma once
// Watching a few files on disk without polling: the window backend tells the
// program when one of them (or the folder holding it) may have changed, and
// wakes it once after a delay it asks for. Both arrive as window-layer events
// on the main thread (ui::kFilesChanged, ui::kWatchTimer), in order with the
// other events, so the program's event loop handles them like any other.
//
// The notifications are hints: a change event may come for a file that did
// not change (a neighbour in its folder did), and several writes may come as
// one event. The program compares the files' stamps itself (os/file_stamp.h).
#include <string>
#include <vector>

namespace platform {

class FileWatcher {
 public:
  virtual ~FileWatcher() = default;
  // Watches these files and their folders (so that a file replaced by a
  // rename, as image editors save, is still seen). Replaces the previous
  // set; an empty list stops watching.
  virtual void Watch(const std::vector<std::string>& files) = 0;
  // One kWatchTimer event after `milliseconds`; a new call replaces a
  // pending one, a negative delay cancels it.
  virtual void WakeAfter(int milliseconds) = 0;
};

}  // namespace platform
