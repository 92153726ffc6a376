// The headless backend's message boxes and requesters: what a script
// answers, recorded for the tests to read; and the settings kept in memory.
#include "os/command_messages.h"
#include "platform/headless/headless_ui.h"

namespace ui {

// ---- Dialogs ----------------------------------------------------------------

int HeadlessBackend::MessageBox(std::string_view title, std::string_view text, Icon icon,
                                Buttons buttons) {
  std::unique_lock lock(mutex_);
  int answer;
  if (!script_.empty()) {
    answer = script_.front();
    script_.pop_front();
  } else {
    // "Discard" for SaveDiscardCancel: it writes nothing and ends the question.
    answer = (buttons == Buttons::Ok || buttons == Buttons::OkCancel) ? AnswerOk : AnswerNo;
  }
  shown_.push_back({std::string(title), std::string(text), icon, buttons, answer});
  if (onMessageShown_) {
    const auto hook = onMessageShown_;
    const ShownMessage shown = shown_.back();
    lock.unlock();
    hook(shown);
    lock.lock();
  }
  if (!echo_.empty()) {
    if (icon == Icon::Error)
      os::CommandError(echo_, text);
    else if (icon == Icon::Warning)
      os::CommandWarning(echo_, text);
    else
      os::CommandNote(echo_, text);
  }
  return answer;
}

std::string HeadlessBackend::Requester(ShownRequester::Kind kind, std::string_view title,
                                       std::string_view start, std::string_view patterns,
                                       int pattern) {
  // The three requesters below end here and draw on one script, so its answers must be queued in
  // the order of the calls, whatever their kind. With the script used up the answer is empty.
  std::lock_guard lock(mutex_);
  std::string answer;
  if (!requesterScript_.empty()) {
    answer = requesterScript_.front();
    requesterScript_.pop_front();
  }
  requesters_.push_back(
      {kind, std::string(title), std::string(start), std::string(patterns), pattern, answer});
  // A negative scriptedPattern_ keeps the caller's choice: with `pattern` 2, -1 stores 2 and 0
  // stores 0. Unlike the answers it is not used up by a call.
  lastPattern_ = scriptedPattern_ >= 0 ? scriptedPattern_ : pattern;
  return answer;
}

std::string HeadlessBackend::OpenFileRequester(std::string_view title, std::string_view start,
                                               std::string_view patterns, int pattern) {
  return Requester(ShownRequester::Open, title, start, patterns, pattern);
}

std::string HeadlessBackend::SaveFileRequester(std::string_view title, std::string_view start,
                                               std::string_view patterns, int pattern) {
  return Requester(ShownRequester::Save, title, start, patterns, pattern);
}

std::string HeadlessBackend::FolderRequester(std::string_view text, std::string_view start) {
  // A folder has no patterns, so the record holds an empty list and index 0, with `text` in the
  // title's place.
  return Requester(ShownRequester::Folder, text, start, {}, 0);
}

void HeadlessBackend::ShowToolkitAbout(int parent) {
  std::lock_guard lock(mutex_);
  toolkitAbouts_.push_back(parent);
}

std::vector<int> HeadlessBackend::ToolkitAboutsShown() const {
  std::lock_guard lock(mutex_);
  return toolkitAbouts_;
}

}  // namespace ui
