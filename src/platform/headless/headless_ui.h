#pragma once
// The window layer without a display: state in memory, message boxes
// answered from a script and recorded.
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui.h"

namespace ui {

struct ShownMessage {
  std::string title;
  std::string text;
  Icon icon;
  Buttons buttons;
  int answer;
};

class HeadlessBackend : public Backend {
 public:
  // Answers for the next message boxes, in order. When the script is empty a
  // box gets its default answer: OK for Ok/OkCancel, No for Yes/No boxes (so
  // an unattended run never agrees to change files).
  void ScriptAnswers(std::initializer_list<int> answers);
  // When set, every message box is also written to stderr as
  // "title: text" (used by the command-line tools).
  void EchoMessagesToStderr(bool echo) { echo_ = echo; }

  std::vector<ShownMessage> Shown() const;
  void ClearShown();

  int MessageBox(std::string_view title, std::string_view text, Icon icon,
                 Buttons buttons) override;
  void SetStatusText(int statusBar, int field, std::string_view text) override;
  std::string StatusText(int statusBar, int field) override;
  void SetMenuEnabled(int item, bool enabled) override;
  bool MenuEnabled(int item) override;
  void SetMenuChecked(int item, bool checked) override;
  bool MenuChecked(int item) override;

 private:
  mutable std::mutex mutex_;
  std::deque<int> script_;
  std::vector<ShownMessage> shown_;
  std::map<std::pair<int, int>, std::string> status_;
  std::map<int, bool> disabled_;
  std::map<int, bool> checked_;
  bool echo_ = false;
};

// Installs a fresh headless backend for the scope of a test or command and
// restores the previous one afterwards.
class ScopedHeadlessBackend {
 public:
  ScopedHeadlessBackend();
  ~ScopedHeadlessBackend();
  ScopedHeadlessBackend(const ScopedHeadlessBackend&) = delete;
  ScopedHeadlessBackend& operator=(const ScopedHeadlessBackend&) = delete;
  HeadlessBackend& operator*() { return backend_; }
  HeadlessBackend* operator->() { return &backend_; }

 private:
  HeadlessBackend backend_;
  Backend* previous_;
};

}  // namespace ui
