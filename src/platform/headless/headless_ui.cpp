#include "platform/headless/headless_ui.h"

#include <cstdio>

namespace ui {

void HeadlessBackend::ScriptAnswers(std::initializer_list<int> answers) {
  std::lock_guard lock(mutex_);
  script_.insert(script_.end(), answers.begin(), answers.end());
}

std::vector<ShownMessage> HeadlessBackend::Shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void HeadlessBackend::ClearShown() {
  std::lock_guard lock(mutex_);
  shown_.clear();
}

int HeadlessBackend::MessageBox(std::string_view title, std::string_view text, Icon icon,
                                Buttons buttons) {
  std::lock_guard lock(mutex_);
  int answer;
  if (!script_.empty()) {
    answer = script_.front();
    script_.pop_front();
  } else {
    answer = (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? AnswerNo : AnswerOk;
  }
  shown_.push_back({std::string(title), std::string(text), icon, buttons, answer});
  if (echo_) {
    // CR LF line breaks become plain newlines on a terminal.
    std::string plain;
    for (char c : text)
      if (c != '\r') plain += c;
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(title.size()), title.data(), plain.c_str());
  }
  return answer;
}

void HeadlessBackend::SetStatusText(int statusBar, int field, std::string_view text) {
  std::lock_guard lock(mutex_);
  status_[{statusBar, field}] = std::string(text);
}

std::string HeadlessBackend::StatusText(int statusBar, int field) {
  std::lock_guard lock(mutex_);
  auto it = status_.find({statusBar, field});
  return it == status_.end() ? std::string() : it->second;
}

void HeadlessBackend::SetMenuEnabled(int item, bool enabled) {
  std::lock_guard lock(mutex_);
  disabled_[item] = !enabled;
}

bool HeadlessBackend::MenuEnabled(int item) {
  std::lock_guard lock(mutex_);
  auto it = disabled_.find(item);
  return it == disabled_.end() || !it->second;
}

void HeadlessBackend::SetMenuChecked(int item, bool checked) {
  std::lock_guard lock(mutex_);
  checked_[item] = checked;
}

bool HeadlessBackend::MenuChecked(int item) {
  std::lock_guard lock(mutex_);
  auto it = checked_.find(item);
  return it != checked_.end() && it->second;
}

ScopedHeadlessBackend::ScopedHeadlessBackend() : previous_(InstalledBackend()) {
  InstallBackend(&backend_);
}

ScopedHeadlessBackend::~ScopedHeadlessBackend() { InstallBackend(previous_); }

}  // namespace ui
