#pragma once
// fontconfig's configuration, read on a thread of its own while the
// QApplication is made. Qt's font database is built on it, and the first
// window's captions need that database: read on the main thread it would
// cost some 10 ms in the middle of making the window. The configuration is
// process-wide and loading it is thread-safe; the thread does nothing else,
// and the main thread waits for it once the QApplication is made (Qt's own
// start takes longer, so it rarely waits), before any font is used: the
// hand-over is a plain join.
#include <thread>

namespace qtui {

class FontconfigAhead {
 public:
  FontconfigAhead();  // begins reading the configuration
  ~FontconfigAhead() { Wait(); }
  FontconfigAhead(const FontconfigAhead&) = delete;
  FontconfigAhead& operator=(const FontconfigAhead&) = delete;

  // Returns once the configuration is read.
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace qtui
